/*
 * Gathers content files into a resource pack and writes it out beside a converted properties file.
 * The entries come from pack.txt when it exists, otherwise from a walk of the res folder, and both
 * ways pass each file through a content kind's builder. The first failure stops the build with a
 * message.
 */
#include "tools/DemoBuilder.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "tools/ContentKinds.h"

namespace gild::tools {

namespace fs = std::filesystem;

namespace {
bool addEntry(ResourcePackWriter& pack, const ContentKind& kind, const std::string& name, const fs::path& source,
              std::string& error) {
    Bytes data;
    if (!kind.build(source, data, error)) return false;
    if (pack.add(name, data)) return true;
    error = "entry name too long: " + name;
    return false;
}

// Errors from a line carry the list's file name and line number, such as "pack.txt:12: ", and
// blank and comment lines count towards that number.
bool packFromList(const fs::path& content, const fs::path& list, ResourcePackWriter& pack, std::string& error) {
    Bytes text;
    if (!buildRawEntry(list, text, error)) return false;
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::string line;
    int number = 0;
    std::set<std::string> names;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::string kindName, name, source, extra;
        if (!(fields >> kindName) || kindName.front() == '#') continue;
        std::string where = list.filename().string() + ":" + std::to_string(number) + ": ";
        // A fourth field is refused along with a missing one, so neither an entry name nor a
        // source path can contain a space.
        if (!(fields >> name >> source) || (fields >> extra)) {
            error = where + "expected <kind> <entry name> <source file>";
            return false;
        }
        // The game reads the first entry of a name: a second one would never be seen.
        if (!names.insert(name).second) {
            error = where + "entry " + name + " given twice";
            return false;
        }
        const ContentKind* kind = findContentKind(kindName);
        if (kind == nullptr) {
            error = where + "unknown kind " + kindName;
            return false;
        }
        if (!addEntry(pack, *kind, name, content / source, error)) {
            error = where + error;
            return false;
        }
    }
    return true;
}

// A content folder without res yields an empty pack and still succeeds.
bool packFromWalk(const fs::path& content, ResourcePackWriter& pack, std::string& error) {
    fs::path root = content / "res";
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(root, ec))
        for (const auto& entry : fs::recursive_directory_iterator(root, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the same files give the same entry
    // order.
    std::sort(files.begin(), files.end());
    // The generic form uses forward slashes on any platform, so res/a/b.png becomes the entry
    // a/b.png.
    for (const fs::path& file : files)
        if (!addEntry(pack, *findContentKind("raw"), fs::relative(file, root).generic_string(), file, error)) return false;
    return true;
}
}  // namespace

bool buildPack(const fs::path& content, ResourcePackWriter& pack, std::string& error) {
    fs::path list = content / "pack.txt";
    std::error_code ec;
    return fs::exists(list, ec) ? packFromList(content, list, pack, error) : packFromWalk(content, pack, error);
}

// Both outputs are complete in memory before the folder is touched, so a bad source leaves earlier
// output as it was.
bool buildDemo(const fs::path& content, const fs::path& out, std::string& error) {
    ResourcePackWriter pack;
    if (!buildPack(content, pack, error)) return false;

    Bytes cfgSource;
    if (!buildRawEntry(content / "gild.cfg", cfgSource, error)) return false;
    Bytes cfg = writeProperties(parsePropertiesSource(std::string_view(
        reinterpret_cast<const char*>(cfgSource.data()), cfgSource.size())));

    std::error_code ec;
    fs::create_directories(out, ec);
    if (!writeFile(out / "gild.res", pack.bytes()) || !writeFile(out / "gild.cfg", cfg)) {
        error = "cannot write into " + out.string();
        return false;
    }
    return true;
}

}  // namespace gild::tools
