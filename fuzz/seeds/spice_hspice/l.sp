* Hierarchical HSPICE layout: nested cells, instance parameters from .PARAM expressions,
* multiplicities, a global supply, ground aliases and a pad cell used as a black box.
.GLOBAL vdd
.PARAM wn=1u wp='2*wn'
.SUBCKT inv a y w=1u
mp y a vdd vdd pch W='w*2' L=0.18u
mn y a gnd gnd nch W=w L=0.18u
.ENDS
.SUBCKT buf in out
x1 in mid inv w=wn
x2 mid out inv w='wn*2' M=2
.ENDS
.SUBCKT pad p
.ENDS
xb1 a b buf
xb2 b c buf M=2
xpad c pad
r1 a 0 10k M=2
c1 b GND 1p
m9 c a 007 0 nch W=wp L=0.18u M=3
.END
