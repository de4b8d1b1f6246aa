# custom device types
|| d M_nch D G S B (D=S) ;
|| d R POS NEG (POS=NEG) ;
|| d Xcell A B ;
|| d Q_npn C B E SUB ;
