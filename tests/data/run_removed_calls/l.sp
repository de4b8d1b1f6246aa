* Layout of two inverters whose inputs carry antenna cells, called as a cell that no
* netlist defines.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT pair in out vdd vss
MP1 mid in vdd vdd pmos
MN1 mid in vss vss nmos
MP2 out mid vdd vdd pmos
MN2 out mid vss vss nmos
XA1 in vss ant
XA2 mid vss ant
.ENDS pair
