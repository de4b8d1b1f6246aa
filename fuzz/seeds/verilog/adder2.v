// A two-bit adder of gate-level cells. The full adder is a module of its own, called once
// by name and once by position; its cells connect their pins by name, in any order.
module full_adder (a, b, cin, s, cout);
  input a, b, cin;
  output s, cout;
  wire n1, n2, n3;
  XOR2 x1 (.A(a), .B(b), .Y(n1));
  XOR2 x2 (.Y(s), .A(n1), .B(cin));
  NAND2 g1 (.A(a), .B(b), .Y(n2));
  NAND2 g2 (.B(cin), .A(n1), .Y(n3));
  NAND2 g3 (.Y(cout), .A(n2), .B(n3));
endmodule

module adder2 (input [1:0] a, b, input ci, output [1:0] s, output co, output con);
  wire c1;
  full_adder b0 (.a(a[0]), .b(b[0]), .cin(ci), .s(s[0]), .cout(c1));
  full_adder b1 (a[1], b[1], c1, s[1], co);
  INV i0 (.A(co), .Y(con));
endmodule
