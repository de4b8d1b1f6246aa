* multiplicities, deep calls, data blocks
.subckt leaf a
r1 a n 1 m=3
.ends
.subckt mid a
x1 a leaf m=2
x2 a leaf m=0
x3 a leaf m=1.5
.ends
x1 top mid
t1 a b c d z0=50 td=1n
q1 c b e npn 2
d1 a k dmod area=1 pj=3
.data
r9 a b 1
.enddata
.end
