// Prints its console's output code page, so that a check can see the code
// page a console is left in after a program ran on it (Wine's chcp reports
// the input code page instead).
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("output code page %u\n", GetConsoleOutputCP());
    return 0;
}
