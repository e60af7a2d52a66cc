// The C++ layer of an installed libcnid: one valid number, one converted.
#include <cnid/cnid.hpp>
#include <exception>
#include <iostream>

int main() {
  try {
    const auto table = cnid::Table::Open("2011");
    if (!table) return 1;
    const auto eighteen = table->To18("110105491231002", 19);
    const bool ok = table->IsValid("11010519491231002X") && eighteen == "11010519491231002X";
    std::cout << (ok ? "ok" : "wrong") << "\n";
    return ok ? 0 : 1;
  } catch (const std::exception& failure) {
    // The strings the layer builds can fail to allocate; say so rather than abort.
    std::cerr << failure.what() << "\n";
    return 1;
  }
}
