#pragma once
#include <string>
#include <unordered_map>

class TStringList;

// The paths of a list looked up by file name, without regard to ASCII case: for a name
// that several paths share, the first in list order, as a scan of the list finds it.
// The key follows the list it was made for: another list, or the same list with another
// length, is read again at the next look-up, and so is a list whose line found for a name
// no longer has that name; Forget makes it read again in any case.
class TFileListKey {
public:
    // The first path of List whose file name is FileName; empty when there is none.
    std::string Find(const TStringList& List, const std::string& FileName);
    void Forget();

private:
    void Build(const TStringList& List);

    const TStringList* Made = nullptr;
    int MadeCount = -1;
    std::unordered_map<std::string, int> FirstPlace; // lower-case file name -> line
};
