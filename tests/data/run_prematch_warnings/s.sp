* Schematic of the two buffers, on VDD and the global ground GND.
.SUBCKT inv A Y VDD
MP Y A VDD VDD pmos W=2u L=0.18u
MN Y A GND GND nmos W=1u L=0.18u
.ENDS inv
.SUBCKT buf A Y VDD
X1 A m VDD inv
X2 m Y VDD inv
.ENDS buf
.SUBCKT pair A1 Y1 A2 Y2 VDD
XB1 A1 Y1 VDD buf
XB2 A2 Y2 VDD buf
.ENDS pair
