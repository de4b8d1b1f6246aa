* Layout: a resistor drawn as three segments of 1, 2 and 3 ohms.
.SUBCKT top A B
R1 A n1 1
R2 n1 n2 2
R3 n2 B 3
.ENDS top
