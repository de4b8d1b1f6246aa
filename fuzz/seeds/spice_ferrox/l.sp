* Ferrox layout: the default dialect; 0 and gnd are the global GROUND.
.SUBCKT nand a b y
m1 y a vdd vdd p W=2 L=1
m2 y b vdd vdd p W=2 L=1
m3 y a n1 0 n W=2 L=1
m4 n1 b gnd 0 n W=2 L=1
.ENDS
.SUBCKT top2 a b c y
x1 a b n nand
x2 n c y nand
.ENDS
xt in1 in2 in3 out top2
.END
