// The night sky: a gradient built from fills, the stars from the holding
// plane laid over it with their black as the transparent colour, faded in.
#SKY,@1,{
@2 = 0
WHILE,@2,<,24,do,{
  DRAW_COLOR_GRAPH,10,10+@2,40+@2*3,0,@2*20,640,20
  @2 = @2 + 1
}
DRAW_GRAPH,HOZI,TRANS,0,0,0,0,640,320
@3 = 0
WHILE,@3,<,256,do,{
  DRAW_ALPHA_MAIN,GRAPH,COPY,@3,0,0,0,0,640,480
  VIEW,2
  @3 = @3 + 32
}
FINALIZE
}

// A few stars flicker: @1 rounds of random sparks.
#TWINKLE,@1,{
@2 = 0
WHILE,@2,<,@1,do,{
  RANDOM,4,600
  RANDOM,5,300
  DRAW_COLOR_MAIN,255,250,200,@4+20,@5,3,3
  VIEW,6
  REFRESH
  @2 = @2 + 1
}
}
