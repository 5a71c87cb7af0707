/* The smallest installer: a Windows program that does nothing, and ends with
 * the code given as its first argument (0 without one). */
#include <stdlib.h>

int main(int argc, char **argv)
{
    return argc > 1 ? atoi(argv[1]) : 0;
}
