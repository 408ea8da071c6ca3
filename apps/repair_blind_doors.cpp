// The blind-door repair tool's command line: scans the classic table and prints its report.
#include "tools/repair_blind_doors.h"

#include <iostream>

int main() {
    return vellomar::run_repair(std::cout);
}
