* PSpice schematic with two copies of one cell.
.SUBCKT cell a y PARAMS: r=1k
R1 a mid {r}
C1 mid $G_VSS 2p
D1 mid y dmod AREA=2
.ENDS
X1 in out cell PARAMS: r={1k*2}
X2 out GND cell M=2 ; a comment
Q1 out in 0 0 npn 3
.MODEL dmod D
.MODEL npn NPN
.END
