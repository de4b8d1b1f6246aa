* Layout of a resistor divider drawn as two parallel pairs of poly resistors.
.MODEL poly R
.SUBCKT div A B
R1 A B 2k poly
R2 A B 2k poly
.ENDS div
