// Fuzzes the settings file parser with the input as the file's text: a
// parse, save, parse round trip keeps every line the parser did not
// understand, and the text is stable after one save.
#include <cstdlib>
#include <string>

#include "os/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    os::RegistryFile::Document doc;
    if (!os::RegistryFile::Parse(text, doc)) return 0;
    const std::string saved = os::RegistryFile::Format(doc);
    os::RegistryFile::Document again;
    if (!os::RegistryFile::Parse(saved, again)) std::abort(); // our own text must read
    if (os::RegistryFile::Format(again) != saved) std::abort();
    const std::string lines = "\n" + saved;
    auto kept = [&](const std::string& line) {
        if (lines.find("\n" + line + "\n") == std::string::npos) std::abort();
    };
    for (const auto& line : doc.leading) kept(line);
    for (const auto& key : doc.keys)
        for (const auto& e : key.entries)
            for (const auto& line : e.raw) kept(line);
    return 0;
}
