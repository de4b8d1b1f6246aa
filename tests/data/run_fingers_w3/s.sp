* Schematic: the same NMOS as one device three microns wide: the fingers add up to four.
.SUBCKT top D G S B
MN1 D G S B nmos W=3u L=0.15u
.ENDS top
