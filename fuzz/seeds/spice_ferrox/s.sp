* Ferrox schematic with a .PARAM width and a subcircuit called with M=2.
.PARAM w=2
.SUBCKT nand a b y
m1 y a vdd vdd p W=w L=1
m2 y b vdd vdd p W=w L=1
m3 y a n1 GND n W=w L=1
m4 n1 b GROUND GND n W=w L=1
.ENDS
x1 in1 in2 n nand
x2 n in3 out nand M=2
.END
