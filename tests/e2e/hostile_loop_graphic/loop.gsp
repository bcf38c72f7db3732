// Counts for ever without a VIEW: the screen is never shown.
#LOOP,@1,{
WHILE,@2,<,1,do,x
  @3 = @3 + 1
}
FINALIZE
}
