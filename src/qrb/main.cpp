#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <cstdio>

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    std::puts("usage: qrb FROM TO");
    return 0;
}
