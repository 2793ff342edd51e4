// The program's entry: for now it writes its report banner and exits.
#include "core/Report.h"

int main(int, char**) {
    Report("%s", gReportTitle);
    Report("*******************************************************");
    return 0;
}
