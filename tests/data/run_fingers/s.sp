* Schematic: the same NMOS as one device of the summed width.
.SUBCKT top D G S B
MN1 D G S B nmos W=4u L=0.15u
.ENDS top
