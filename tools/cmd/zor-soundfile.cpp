// Builds a sound file from WAV files and a small manifest:
//   zor-soundfile <manifest> <output>
// Manifest lines (blank lines and lines starting with '#' are skipped):
//   fileid <n>                  the file's identifier (default 0)
//   sound <id> <file>           sound number id (1..) from a WAV file
//   group <n> <first> <end>     sound set n (1..64): sounds first..end-1
// Files are relative to the manifest's directory. Sound numbers without a
// file get a silent one-frame sound; group numbers without a line are empty.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "writers/SoundFileWriter.h"

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "zor-soundfile: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: zor-soundfile <manifest> <output>");
    std::ifstream in(argv[1]);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    const std::filesystem::path base = std::filesystem::path(argv[1]).parent_path();

    writers::SoundFileImage image;
    std::map<long, std::string> sounds;
    std::map<long, SoundSetHeader> groups;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        const std::string where = std::string(argv[1]) + ":" + std::to_string(number) + ": ";
        long a = 0, b = 0, c = 0;
        std::string file;
        if (verb == "fileid" && words >> a && a >= 0 && a <= 0xFFFFFFFFL) {
            image.fileId = uint32_t(a);
        } else if (verb == "sound" && words >> a >> file && a >= 1 && a <= 65535) {
            sounds[a] = (base / file).string();
        } else if (verb == "group" && words >> a >> b >> c && a >= 1 && a <= 64 && b >= 0 && c >= b && c <= 65536) {
            groups[a] = SoundSetHeader{uint32_t(b), uint32_t(c)};
        } else {
            return Fail(where + "cannot understand \"" + line + "\"");
        }
    }

    const long count = sounds.empty() ? 0 : sounds.rbegin()->first;
    for (long id = 1; id <= count; ++id) {
        writers::SoundFileSound s;
        const auto it = sounds.find(id);
        if (it == sounds.end()) {
            s = writers::Pcm16Sound(22050, {0});
        } else {
            std::string error;
            if (!writers::ReadWaveSound(it->second, &s, &error)) return Fail(error);
        }
        image.sounds.push_back(std::move(s));
    }
    const long groupCount = groups.empty() ? 0 : groups.rbegin()->first;
    for (long n = 1; n <= groupCount; ++n) {
        const auto it = groups.find(n);
        const SoundSetHeader g = it == groups.end() ? SoundSetHeader{0, 0} : it->second;
        if (g.firstSound != g.endSound && (g.firstSound < 1 || g.endSound > uint32_t(count) + 1))
            return Fail("group " + std::to_string(n) + " names sounds the file does not hold");
        image.sets.push_back(g);
    }
    if (!writers::WriteSoundFile(argv[2], image)) return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
