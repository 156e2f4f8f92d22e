// The benchmark's converter: answers a conversion request at once ("Complete" = "True")
// and ends. With the argument "exit" it only ends.
#include <string>

#include "toolkit/registry/TRegistry.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "exit")
        return 0;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune\\Data", true))
        return 1;
    registry.WriteString("Complete", "True");
    return 0;
}
