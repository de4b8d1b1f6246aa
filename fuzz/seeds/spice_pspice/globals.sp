* PSpice: comments and globals
R1 $G_VDD out 1k ; comment
M1 out in 0 0 NMOS L=1u W=2u
X1 in out PARAMS: w=2 TEXT: ignored
.SUBCKT X1SUB a b PARAMS: w=1
R1 a b {w*2}
.ENDS
.END
