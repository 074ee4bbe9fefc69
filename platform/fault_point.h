// Failures made on purpose, for tests: a place in the program where an
// allocation can be told to fail as if memory had run out. Every layer uses
// this one kind, with one meaning: fail_at(n) makes the nth pass through the
// place from now on fail, once; the passes before and after it succeed.
#pragma once

namespace plat {

struct fault_point {
  // 1 fails the next pass; 0 (the start) fails none.
  void fail_at(int n) { countdown_ = n > 0 ? n : 0; }
  // Called on every pass: true on the pass that was told to fail.
  bool fails() { return countdown_ > 0 && --countdown_ == 0; }
  // A failure is still to come.
  bool armed() const { return countdown_ > 0; }

 private:
  int countdown_ = 0;
};

}  // namespace plat
