* PSpice layout: $G_ names are global, 0 is global, GND is an ordinary node.
.SUBCKT cell a y PARAMS: r=1k
R1 a mid {r}
C1 mid $G_VSS 2p
D1 mid y dmod AREA=2
.ENDS
X1 in out cell PARAMS: r=2k
X2 out GND cell
Q1 out in 0 0 npn 3
.MODEL dmod D
.MODEL npn NPN
.END
