* The two-bit adder of adder2.v as an extractor writes it: one flat level of cell calls.
.subckt adder2 a[1] a[0] b[1] b[0] ci s[1] s[0] co con
Xx1_0 a[0] b[0] n1_0 XOR2
Xx2_0 n1_0 ci s[0] XOR2
Xg1_0 a[0] b[0] n2_0 NAND2
Xg2_0 n1_0 ci n3_0 NAND2
Xg3_0 n2_0 n3_0 c1 NAND2
Xx1_1 a[1] b[1] n1_1 XOR2
Xx2_1 n1_1 c1 s[1] XOR2
Xg1_1 a[1] b[1] n2_1 NAND2
Xg2_1 n1_1 c1 n3_1 NAND2
Xg3_1 n2_1 n3_1 co NAND2
Xi0 co con INV
.ends
