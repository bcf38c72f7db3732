// The graphic scripts of the demo. Every label takes the arguments that the
// scene's @GRAPH_DRAW line gives after the label, in the variables named on
// the label line. Expressions are worked out strictly from left to right:
// "0 - @3 * 4 + 255" is 255 - 4 x @3.
//
// Planes: HOZI holds the pictures (see pictures.gll), GRAPH is the scene
// picture, MAIN the screen. An animation draws each frame on MAIN from GRAPH
// and waits with VIEW; FINALIZE makes GRAPH the new scene picture, with the
// open message windows drawn over it.

// A picture of HOZI at @1,@2 fades in from black.
#FADE_IN,@1,@2,{
DRAW_GRAPH,HOZI,COPY,0,0,@1,@2,640,480
@3 = 8
WHILE,@3,<,256,do,{
  DRAW_COLOR_MAIN,0,0,0,0,0,640,480
  DRAW_ALPHA_MAIN,GRAPH,COPY,@3,0,0,0,0,640,480
  VIEW,2
  @3 = @3 + 8
}
FINALIZE
}

// The screen melts into a picture of HOZI at @1,@2: each frame blends a
// little more of it over what is shown.
#CROSSFADE,@1,@2,{
DRAW_GRAPH,HOZI,COPY,0,0,@1,@2,640,480
@3 = 0
WHILE,@3,<,24,do,{
  DRAW_ALPHA_MAIN,GRAPH,COPY,36,0,0,0,0,640,480
  VIEW,3
  @3 = @3 + 1
}
FINALIZE
}

// Everything fades to black.
#FADE_OUT,{
DRAW_COLOR_GRAPH,0,0,0,0,0,640,480
@1 = 0
WHILE,@1,<,24,do,{
  DRAW_ALPHA_MAIN,GRAPH,COPY,40,0,0,0,0,640,480
  VIEW,3
  @1 = @1 + 1
}
FINALIZE
}

// The night hill as the scene picture, with the star child (face @1, 0-3)
// resting in its glow; face -1 leaves the hill empty.
#STAGE,@1,{
DRAW_GRAPH,HOZI,COPY,0,0,0,0,640,480
IF,@1,>=,0,then,{
  @2 = @1 * 128 + 640
  DRAW_ADD_GRAPH,HOZI,COPY,0,168,196,640,128,128,128
  DRAW_GRAPH,HOZI,TRANS,168,196,@2,0,128,128
}
FINALIZE
}

// A shooting star slides down across the sky towards the hill. Its picture
// is light on black, added to the sky: black adds nothing.
#SHOOTING_STAR,{
@1 = -308
@2 = -147
WHILE,@1,<=,52,do,{
  DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
  DRAW_ADD_MAIN,HOZI,COPY,0,@1,@2,960,128,192,144
  VIEW,2
  @1 = @1 + 18
  @2 = @2 + 13
}
}

// It lands with a flash that settles back into the night.
#LANDING,{
@1 = 0
WHILE,@1,<,8,do,{
  DRAW_ADD_MAIN,HOZI,COPY,0,168,196,640,128,128,128
  VIEW,1
  @1 = @1 + 1
}
@1 = 0
WHILE,@1,<,16,do,{
  DRAW_ALPHA_MAIN,GRAPH,COPY,48,0,0,0,0,640,360
  VIEW,2
  @1 = @1 + 1
}
DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
}

// The star child (face @1) floats for @2 frames: a sine wave moves it up and
// down, and its glow breathes with a cosine. The glow is scaled in a work
// area of HOZI first, since only a blend from HOZI to HOZI takes the
// strength as a scale. Then it rests, drawn into the scene picture.
#FLOAT,@1,@2,{
@3 = 0
@4 = 0
@8 = @1 * 128 + 640
DRAW_GRAPH,HOZI,COPY,136,164,136,164,192,192
WHILE,@4,<,@2,do,{
  SIN,5,10,@3
  COS,6,64,@3
  @7 = 160 + @6
  DRAW_COLOR_HOZI,0,0,0,1152,0,128,128
  DRAW_ADD_HOZI,HOZI,COPY,@7,1152,0,640,128,128,128
  DRAW_MAIN,GRAPH,COPY,136,164,136,164,192,192
  DRAW_ADD_MAIN,HOZI,COPY,0,168,196+@5,1152,0,128,128
  DRAW_MAIN,HOZI,TRANS,168,196+@5,@8,0,128,128
  VIEW,2
  @3 = @3 + 8
  IF,@3,>,255,then,{
    @3 = @3 - 256
  }
  @4 = @4 + 1
}
DRAW_ADD_GRAPH,HOZI,COPY,0,168,196,640,128,128,128
DRAW_GRAPH,HOZI,TRANS,168,196,@8,0,128,128
FINALIZE
}

// The star child changes its face to @1.
#FACE,@1,{
@2 = @1 * 128 + 640
DRAW_GRAPH,HOZI,COPY,168,196,168,196,128,128
DRAW_ADD_GRAPH,HOZI,COPY,0,168,196,640,128,128,128
DRAW_GRAPH,HOZI,TRANS,168,196,@2,0,128,128
FINALIZE
}

// A sparkle twinkles at @1,@2: the four frames forward and back again.
#TWINKLE,@1,@2,{
@3 = 0
WHILE,@3,<,7,do,{
  IF,@3,<=,3,then,{
    @4 = @3
  }, else
    @4 = 6 - @3
  }
  @5 = @4 * 32 + 832
  DRAW_MAIN,GRAPH,COPY,@1,@2,@1,@2,32,32
  DRAW_ADD_MAIN,HOZI,COPY,0,@1,@2,@5,128,32,32
  VIEW,3
  @3 = @3 + 1
}
DRAW_MAIN,GRAPH,COPY,@1,@2,@1,@2,32,32
}

// One more star found: it twinkles somewhere in the sky, then stays as a
// small glow in the scene picture.
#COUNT_STAR,{
RANDOM,1,520
@1 = @1 + 40
RANDOM,2,130
@2 = @2 + 20
@3 = 0
WHILE,@3,<,2,do,{
  @4 = 0
  WHILE,@4,<,7,do,{
    IF,@4,<=,3,then,{
      @5 = @4
    }, else
      @5 = 6 - @4
    }
    @5 = @5 * 32 + 832
    DRAW_MAIN,GRAPH,COPY,@1,@2,@1,@2,32,32
    DRAW_ADD_MAIN,HOZI,COPY,0,@1,@2,@5,128,32,32
    VIEW,3
    @4 = @4 + 1
  }
  @3 = @3 + 1
}
@1 = @1 - 16
@2 = @2 - 16
DRAW_ADD_GRAPH,HOZI,COPY,0,@1,@2,768,128,64,64
FINALIZE
}

// A cloud drifts across the moon. Its shadow, a grey cloud on white, is
// taken away from the sky with a subtractive blend: white takes nothing
// away, grey darkens.
#CLOUD,{
@1 = -320
WHILE,@1,<,640,do,{
  DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
  DRAW_SUP_MAIN,HOZI,COPY,255,@1,10,640,256,320,160
  VIEW,2
  IF,@1,>,240,then,{
    // Past the moon it hurries off.
    @1 = @1 + 16
    CONTINUE
  }
  @1 = @1 + 10
}
DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
}

// The star child (face @1, resting at @2,@3 over the picture that HOZI
// holds @4 rows further down) rises home: it sways on a sine wave while it
// climbs and fades out (an alpha blend that skips the key colour), and a
// sparkle is left where it vanished.
#RISE,@1,@2,@3,@4,{
@8 = @1 * 128 + 640
@9 = @3 + @4
DRAW_GRAPH,HOZI,COPY,@2,@3,@2,@9,128,128
@10 = 0
WHILE,@10,<,60,do,{
  @11 = @10 * 6
  IF,@11,>,255,then,{
    @11 = @11 - 256
  }
  SIN,12,36,@11
  @13 = @2 + @12
  @14 = 0 - @10 * 3 + @3
  @15 = 0 - @10 * 4 + 250
  DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
  DRAW_ADD_MAIN,HOZI,COPY,0,@13+32,@14+32,768,128,64,64
  DRAW_ALPHA_MAIN,HOZI,TRANS,@15,@13,@14,@8,0,128,128
  VIEW,2
  @10 = @10 + 1
}
DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
@13 = @13 + 48
@14 = @14 + 48
@10 = 0
WHILE,@10,<,3,do,{
  @11 = 0
  WHILE,@11,<,4,do,{
    @12 = @11 * 32 + 832
    DRAW_MAIN,GRAPH,COPY,@13,@14,@13,@14,32,32
    DRAW_ADD_MAIN,HOZI,COPY,0,@13,@14,@12,128,32,32
    VIEW,3
    @11 = @11 + 1
  }
  @10 = @10 + 1
}
FINALIZE
}

// The star child slides in from the left to @1,@2 with face @3.
#SLIDE_IN,@1,@2,@3,{
@4 = @3 * 128 + 640
@5 = -128
WHILE,@5,<,@1,do,{
  DRAW_MAIN,GRAPH,COPY,0,@2,0,@2,640,128
  DRAW_MAIN,HOZI,TRANS,@5,@2,@4,0,128,128
  VIEW,1
  @5 = @5 + 12
}
DRAW_GRAPH,HOZI,TRANS,@1,@2,@4,0,128,128
FINALIZE
}

// The town comes out of the dark. A white card in HOZI is taken away from
// the picture with a growing strength (a subtractive blend: at low strength
// only the brightest windows stay lit), then the clock's light breathes with
// an additive glow.
#TOWN_LIGHTS,{
DRAW_GRAPH,HOZI,COPY,0,0,0,480,640,480
DRAW_COLOR_HOZI,255,255,255,640,480,640,480
@1 = 24
WHILE,@1,<,256,do,{
  DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,480
  DRAW_SUP_MAIN,HOZI,COPY,@1,0,0,640,480,640,480
  VIEW,3
  @1 = @1 + 8
}
DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,480
@1 = 0
@3 = 0
WHILE,@1,<,48,do,{
  COS,2,90,@3
  @2 = 0 - @2 + 90
  DRAW_COLOR_HOZI,0,0,0,1152,0,128,128
  DRAW_ADD_HOZI,HOZI,COPY,@2,1184,32,768,192,64,64
  DRAW_MAIN,GRAPH,COPY,266,228,266,228,128,128
  DRAW_ADD_MAIN,HOZI,COPY,0,266,228,1152,0,128,128
  VIEW,2
  @3 = @3 + 16
  IF,@3,>,255,then,{
    @3 = @3 - 256
  }
  @1 = @1 + 1
}
DRAW_MAIN,GRAPH,COPY,266,228,266,228,128,128
FINALIZE
}

// The flight on the comet. The sky slides by: the night picture is drawn in
// two pieces, the part right of @1 and then the part left of it, so it wraps
// around. The comet and its riders bob on a sine wave.
#FLIGHT,{
@1 = 0
@2 = 0
@3 = 0
WHILE,@3,<,150,do,{
  @4 = 640 - @1
  DRAW_MAIN,HOZI,COPY,0,0,@1,0,@4,360
  DRAW_MAIN,HOZI,COPY,@4,0,0,0,@1,360
  SIN,5,14,@2
  DRAW_ADD_MAIN,HOZI,COPY,0,40,136+@5,960,288,320,128
  DRAW_MAIN,HOZI,TRANS,236,108+@5,896,0,128,128
  VIEW,2
  @1 = @1 + 6
  IF,@1,>=,640,then,{
    @1 = @1 - 640
  }
  @2 = @2 + 6
  IF,@2,>,255,then,{
    @2 = @2 - 256
  }
  @3 = @3 + 1
}
}

// After the flight the comet waits high in the sky; the star child rides it
// away to the upper right.
#COMET_AWAY,{
DRAW_GRAPH,HOZI,COPY,0,0,0,0,640,480
@1 = 0
WHILE,@1,<,40,do,{
  @2 = @1 * 12 + 40
  @3 = 0 - @1 * 5 + 136
  DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,360
  DRAW_ADD_MAIN,HOZI,COPY,0,@2,@3,960,288,320,128
  @4 = @2 + 196
  @5 = @3 - 28
  DRAW_MAIN,HOZI,TRANS,@4,@5,896,0,128,128
  VIEW,2
  @1 = @1 + 1
}
FINALIZE
}
