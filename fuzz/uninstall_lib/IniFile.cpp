// Any bytes read as an INI file, read back, edited and written back; a value written
// must read back unchanged.
#include "fuzz/uninstall_lib/FuzzSupport.h"
#include "platform/os/Files.h"
#include "uninstall/qxIniFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Drive = FuzzDriveC();
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    // The file is written by its host path but opened below as C:\fuzz.ini; FuzzDriveC points the
    // drives folder at the scratch folder, so that both name one file.
    if (!WriteWholeFile(Drive + "fuzz.ini", Bytes)) {
        return 0;
    }
    std::vector<std::string> Names;
    {
        TqxIniFile Ini("C:\\fuzz.ini", true);
        Ini.ReadSections(Names);
        for (const std::string& Name : Names) {
            std::vector<std::string> Lines;
            Ini.ReadSectionValues(Name, Lines);
            for (const std::string& Line : Lines) {
                // The key is the text before the equals sign; a line without one is passed whole,
                // since substr then takes npos as its length.
                Ini.ReadInteger(Name, Line.substr(0, Line.find('=')), 0);
            }
        }
        std::vector<std::string> All;
        Ini.GetStrings(All);
    }
    {
        // The block ends this object's life before Again opens the same file for the check.
        TqxIniFile Ini("C:\\fuzz.ini", false);
        if (!Names.empty()) {
            std::vector<std::string> Keys;
            Ini.ReadSection(Names.front(), Keys);
            if (!Keys.empty()) {
                Ini.DeleteKey(Names.front(), Keys.front());
            }
            if (Names.size() > 1) {
                Ini.EraseSection(Names.back());
            }
        }
        // Both values are written after the deletions, so neither deletion can remove them.
        Ini.WriteString("Fuzz", "Key", "Value");
        Ini.WriteString(Names.empty() ? "S" : Names.front(), "Added", "1");
    }
    TqxIniFile Again("C:\\fuzz.ini", true);
    // The defaults are empty and so differ from the expected values: a lost key traps just as a
    // changed one does.
    if (Again.ReadString("Fuzz", "Key", "") != "Value" ||
        Again.ReadString(Names.empty() ? "S" : Names.front(), "Added", "") != "1") {
        __builtin_trap();
    }
    return 0;
}
