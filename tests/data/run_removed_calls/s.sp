* Schematic of the two inverters, without antenna cells.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT pair in out vdd vss
MP1 mid in vdd vdd pmos
MN1 mid in vss vss nmos
MP2 out mid vdd vdd pmos
MN2 out mid vss vss nmos
.ENDS pair
