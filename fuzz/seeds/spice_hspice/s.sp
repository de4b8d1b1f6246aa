* Hierarchical HSPICE schematic of the same circuit, written in another way.
.GLOBAL vdd
.PARAM wn=1u
.SUBCKT inv2 a y wmul=1
mp y a vdd vdd pch W='2*wn*wmul' L=0.18u
mn y a 0 0 nch W='wn*wmul' L=0.18u
.ENDS
.SUBCKT chain in out
xa in mid inv2
xb mid out inv2 wmul=2 M=2
.ENDS
xc1 a b chain
xc2 b c chain
xc3 b c chain
xpad c pad M=2
r1 a GROUND 5k
c1 b 0 1p
m9 c a 7 GND nch W=2u L=0.18u M=3
.END
