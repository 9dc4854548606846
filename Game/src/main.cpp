#include "hxcore/Application.h"

int main()
{
    hxCore::Print("vexaroon\n");
    return 0;
}
