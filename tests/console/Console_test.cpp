// Lines typed into the console and the replies they get.
#include <sndfile.h>

#include <cmath>

#include "ConsoleFixture.h"
#include "core/Vector3.h"
#include "platform/CdPlayer.h"
#include "os/MusicDevice.h"
#include "os/headless/HeadlessAudio.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"
#include "sim/ParameterTables.h"
#include "support/SavedGlobal.h"

namespace {

// One typed line and the lines expected below its echo; an empty list means nothing was printed
// after the echoed input.
struct LineCase {
    const char* line;
    std::vector<std::string> replies;
};

// The banner fills the first four lines. Each line committed after it enters at the bottom and
// scrolls everything up by one.
TEST_F(ConsoleTest, NewConsoleShowsTheBannerAndLinesEnterAtTheBottom) {
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(console.output[i], kConsoleBanner[i]);
    for (int i = 4; i < ConsoleLines::kLines; ++i) EXPECT_STREQ(console.output[i], "");
    console.LoadConfiguration(nullptr);
    EXPECT_STREQ(console.output[17], "CONFIGURATION LOADED FROM DEFAULT SET");
    EXPECT_STREQ(console.output[2], kConsoleBanner[3]);
    EXPECT_STREQ(console.output[0], kConsoleBanner[1]);
    for (int i = 0; i < 3; ++i) console.CommitInputLine();
    for (int i = 0; i < ConsoleLines::kLines; ++i)
        for (const char* banner : kConsoleBanner) EXPECT_STRNE(console.output[i], banner);
}

// With no history, recall leaves the input empty. A line that matched no command is still
// remembered, and it comes back without the '>' prefix that Type adds.
TEST_F(ConsoleTest, RecallGivesTheLastLineEvenWhenItMatchedNothing) {
    console.RecallLastCommand();
    EXPECT_STREQ(console.input, "");
    EXPECT_EQ(One("FROB 12"), "UNKNOWN COMMAND");
    console.RecallLastCommand();
    EXPECT_STREQ(console.input, "FROB 12");
}

// The cases run in order and share one console and body, so later lines see earlier changes: GOTO
// 1 2 3 then MOVE 0 0 10 gives 1 2 13, and FLY_MODE reports what the line before set. "GET" alone
// is an unknown command, but "GET " with an empty name is a bad parameter. Lower case and trailing
// words are accepted. Out-of-range values clamp: SIM_PER_SEC 500 gives 200, and E_GRAV_MEM
// truncates 7.9 to 7. ON and OFF are matched on their leading letters, so "ONWARD" and "ONE" count
// as ON while "1" is refused.
TEST_F(ConsoleTest, LinesAndTheirReplies) {
    const LineCase cases[] = {
            {"GET", {"UNKNOWN COMMAND"}},
            {"GET ", {"BAD PARAMETER"}},
            {"GET  O_WIDTH", {"BAD PARAMETER"}},
            {"GET O_WIDTH", {"VALUE IS 16.00"}},
            {"get o_width and more", {"VALUE IS 16.00"}},
            {"GETDEF X", {"BAD PARAMETER"}},
            {"GETDEF O_WIDTH", {"DEFAULT VALUE IS 16.00 (5.00 - 32.00)"}},
            {"SET E_GRAVITY 1", {"NEW VALUE IS 0.15"}},
            {"SETDEF E_GRAVITY", {"NEW VALUE IS 0.07 (0.06 - 0.15)"}},
            {"SET E_GRAV_MEM 7.9", {"NEW VALUE IS 7"}},
            {"SET E_GRAV_MEM", {"BAD ARGUMENT"}},
            {"GET_POS", {"CURRENT OBJECT POSITION IS 0.00 0.00 0.00"}},
            {"GOTO 1 2", {"BAD ARGUMENT"}},
            {"GOTO 1 2 3", {}},
            {"GET_POS anything", {"CURRENT OBJECT POSITION IS 1.00 2.00 3.00"}},
            {"MOVE 0 0 10", {}},
            {"GET_POS", {"CURRENT OBJECT POSITION IS 1.00 2.00 13.00"}},
            {"QUIT2", {"UNKNOWN COMMAND"}},
            {"   ", {"UNKNOWN COMMAND"}},
            {"", {}},
            {"LOADX", {"UNKNOWN COMMAND"}},
            {"FLY_MODE", {"FLY MODE IS OFF"}},
            {"FLY_MODE ONWARD", {"STATE IS ON"}},
            {"FLY_MODE 1", {"BAD ARGUMENT"}},
            {"FLY_MODE", {"FLY MODE IS ON"}},
            {"FLY_MODE OFF", {"STATE IS OFF"}},
            {"SIM_PER_SEC 500", {"NEW VALUE IS 200"}},
            {"SIM_PER_SEC 0", {"NEW VALUE IS 50"}},
            {"SIM_PER_SEC", {"CURRENT SIMULATION PER SECOND IS 50   (50-200  DEF=100)"}},
            {"SIM_PER_SEC X", {"BAD ARGUMENT"}},
            {"MULTI_AMBIENT_FADE", {"CURRENT MULTI AMBIENT FADE IS 100    (20-100  DEF=40)"}},
            {"MOUSE_SPEED 2", {"BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0.5 AND  1.5."}},
            {"MOUSE_SPEED 1.5", {}},
            {"MOUSE_SPEED", {"CURRENT MOUSE SPEED ACCELERATION VALUE IS 1.500000"}},
            {"MOUSE_SPEED NAN", {"BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0.5 AND  1.5."}},
            {"SOUND_VOLUME 256", {"BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0 AND  255."}},
            {"SOUND_VOLUME -1", {"BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0 AND  255."}},
            {"CONSOLE_USE_MOUSE OFF", {"USE MOUSE AS CONTROL DEVICE: OFF"}},
            {"CONSOLE_USE_MOUSE", {"USE MOUSE AS CONTROL DEVICE: OFF"}},
            {"CONSOLE_REVERSE_DIRECTIONS ONE", {"REVERSE MOUSE DIRECTIONS: ON"}},
            {"CONSOLE_REVERSE_DIRECTIONS 1", {"BAD ARGUMENT"}},
            {"INFO",
             {kConsoleBanner[0], kConsoleBanner[1], kConsoleBanner[2], kConsoleBanner[3],
              "ON THE WEB: WWW.ZOR-PRESENTATION.EXAMPLE"}},
    };
    // The streamed text names the failing line, since all the cases share one test.
    for (const LineCase& c : cases) EXPECT_EQ(Type(c.line), c.replies) << "line \"" << c.line << "\"";
    // The accepted 1.5 is still in the global after the table, because MOUSE_SPEED 2 and NAN were
    // refused. The fixture's SavedGlobal puts the old value back.
    EXPECT_EQ(gGame.mouseSpeed, 1.5f);
}

// SetUp cleared the queue, so the first message read must come from AMBIENT_LEVEL (type 701). QUIT
// prints no line and only queues type 100.
TEST_F(ConsoleTest, AmbientLevelPostsItsMessageBeforeTheReply) {
    EXPECT_EQ(One("AMBIENT_LEVEL 70"), "NEW VALUE IS 70");
    EXPECT_EQ(gSimulationParams.S_AMBIENT_LEVEL, 70);
    Message m{};
    ASSERT_TRUE(gMessageQueue.Get(&m));
    EXPECT_EQ(m.type, 701u);
    EXPECT_EQ(One("QUIT"), "(0 lines)");
    ASSERT_TRUE(gMessageQueue.Get(&m));
    EXPECT_EQ(m.type, 100u);
}

// The SavedGlobal restores the flag when the test ends. With sound not initialised, the reply is
// 256, one above the 0 to 255 range that setting accepts.
TEST_F(ConsoleTest, SoundVolumeWithSoundOffReports256) {
    SavedGlobal soundOn(gSound.initialised);
    gSound.initialised = 0;
    EXPECT_EQ(One("SOUND_VOLUME"), "CURRENT SOUND VOLUME IS 256");
}

// The player has a null device. Volume stays -1 even after CD_VOLUME 20, and the track count reads
// 1.
TEST_F(ConsoleTest, CdCommandsWithoutADeviceStillReply) {
    SavedGlobal cdPlayer(gCdPlayer);
    gCdPlayer = CdPlayer(nullptr);
    gCdPlayer.Init();
    const LineCase cases[] = {
            {"CD_LOOP MAYBE", {"BAD ARGUMENT"}},
            {"CD_PLAY X", {"BAD ARGUMENT"}},
            {"CD_VOLUME", {"CDAUDIO VOLUME IS -1"}},
            {"CD_VOLUME 20", {"CDAUDIO VOLUME IS -1"}},
            // No first music track is known: track 1 shows as 2.
            {"CD_PLAY 3", {"CURRENT CDAUDIO TRACK 2"}},
            {"CD_NEXT", {"CURRENT CDAUDIO TRACK 2"}},
            {"CD_RESUME", {"CURRENT AUDIO TRACK 2"}},
            {"CD_EJECT", {"CD EJECTED"}},
            {"CD_LOAD", {"CD LOADED"}},
            {"CD_RESET", {"CD RESET"}},
            {"CD_REMAP", {"FIRST REAL CDAUDIO TRACK IS 0"}},
            {"CD_INFO",
             {"TOTAL TRACKS COUNT    1", "CURRENT CDAUDIO TRACK 2", "CURRENT REAL TRACK    1",
              "FIRST CDAUDIO TRACK   0", "LAST CDAUDIO TRACK    0"}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Type(c.line), c.replies) << "line \"" << c.line << "\"";
}

// Silent tracks of a tenth of a second as dir/name.
void WriteTrack(const std::filesystem::path& path) {
    // The format is 22050 Hz, two channels, 16-bit PCM. 2205 frames at 22050 Hz is a tenth of a
    // second, and the buffer holds 2 × 2205 zero samples, one per channel per frame.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // In a void helper, ASSERT_NE returns from the helper only; the test that called it keeps
    // running.
    ASSERT_NE(f, nullptr);
    std::vector<short> frames(2 * 2205, 0);
    sf_writef_short(f, frames.data(), 2205);
    sf_close(f);
}

// The CD commands over a disc of a data track and three music tracks, the
// CD player being the program's own with a music device over them.
TEST_F(ConsoleTest, CdCommandsOverATrackDirectory) {
    // Tracks 02 to 04 exist, so the disc counts 4 tracks with the first music track at 2 and the
    // last at 4.
    std::filesystem::create_directories(dir / "cdaudio");
    for (const char* name : {"track02.wav", "track03.wav", "track04.wav"})
        WriteTrack(std::filesystem::path(dir / "cdaudio") / name);
    // The mixer runs at the same rate the track files were written at.
    os::HeadlessAudio audio{22050};
    ASSERT_TRUE(audio.Open(22050));
    os::MusicDevice music(audio.GetMixer(), dir / "cdaudio");
    // Made after the music device: the player over it is put back first.
    SavedGlobal cdPlayer(gCdPlayer);
    gCdPlayer = CdPlayer(&music);
    gCdPlayer.Init();
    // CD_NEXT wraps from 3 to 1 over the three music tracks, and CD_PREVIEW goes back from 1 to 3.
    // Volume 40 clamps to 31. The real track is the first track plus the current one minus 1:
    // after CD_REMAP 3, current 2 gives 3 + 2 - 1 = 4. CD_RESET puts the mapping back to first 2
    // and current 1.
    const LineCase cases[] = {
            {"CD_INFO",
             {"TOTAL TRACKS COUNT    4", "CURRENT CDAUDIO TRACK 1", "CURRENT REAL TRACK    2",
              "FIRST CDAUDIO TRACK   2", "LAST CDAUDIO TRACK    4"}},
            {"CD_PLAY 2", {"CURRENT CDAUDIO TRACK 2"}},
            {"CD_PLAY", {"CURRENT CDAUDIO TRACK 2"}},
            {"CD_NEXT", {"CURRENT CDAUDIO TRACK 3"}},
            {"CD_NEXT", {"CURRENT CDAUDIO TRACK 1"}},
            {"CD_PREVIEW", {"CURRENT CDAUDIO TRACK 3"}},
            {"CD_PAUSE", {"CD PAUSE, TYPE CD_RESUME TO CONTINUE PLAY"}},
            {"CD_RESUME", {"CURRENT AUDIO TRACK 3"}},
            {"CD_LOOP", {"CURRENT CDAUDIO LOOP MODE IS OFF"}},
            {"CD_LOOP ONCE", {"CURRENT CDAUDIO LOOP MODE IS ON"}},
            {"CD_LOOP OF", {"BAD ARGUMENT"}},
            {"CD_LOOP OFF", {"CURRENT CDAUDIO LOOP MODE IS OFF"}},
            {"CD_VOLUME 10", {"CDAUDIO VOLUME IS 10"}},
            {"CD_VOLUME 40", {"CDAUDIO VOLUME IS 31"}},
            {"CD_VOLUME TEN", {"BAD ARGUMENT"}},
            {"CD_VOLUME", {"CDAUDIO VOLUME IS 31"}},
            {"CD_REMAP", {"FIRST REAL CDAUDIO TRACK IS 2"}},
            {"CD_REMAP 3", {"FIRST REAL CDAUDIO TRACK IS 3"}},
            {"CD_INFO",
             {"TOTAL TRACKS COUNT    4", "CURRENT CDAUDIO TRACK 2", "CURRENT REAL TRACK    4",
              "FIRST CDAUDIO TRACK   3", "LAST CDAUDIO TRACK    4"}},
            {"CD_STOP", {}},
            {"CD_OFF", {}},
            {"CD_PLAY 1", {"CURRENT CDAUDIO TRACK 2"}},
            {"CD_ON", {}},
            {"CD_EJECT", {"CD EJECTED"}},
            {"CD_LOAD", {"CD LOADED"}},
            {"CD_RESET", {"CD RESET"}},
            {"CD_INFO anything",
             {"TOTAL TRACKS COUNT    4", "CURRENT CDAUDIO TRACK 1", "CURRENT REAL TRACK    2",
              "FIRST CDAUDIO TRACK   2", "LAST CDAUDIO TRACK    4"}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Type(c.line), c.replies) << "line \"" << c.line << "\"";
    // Playback is stopped here while the music device and audio that gCdPlayer points at are still
    // alive.
    gCdPlayer.Stop();
}

// Bad input answers with its error text and changes nothing.
TEST_F(ConsoleTest, BadInputChangesNothingOrSaturatesThenClamps) {
    // NaN and infinities are refused, and 1E39 overflows a float for GOTO. Set names containing a
    // backslash are refused by both LOAD and SAVE.
    const LineCase cases[] = {
            {"SET O_WIDTH NAN", {"BAD ARGUMENT"}},  {"SET O_WIDTH INF", {"BAD ARGUMENT"}},
            {"SET O_WIDTH -INF", {"BAD ARGUMENT"}}, {"GOTO NAN 0 0", {"BAD ARGUMENT"}},
            {"GOTO 1E39 0 0", {"BAD ARGUMENT"}},    {"MOVE 0 INF 0", {"BAD ARGUMENT"}},
            {"SET NOSUCH 1", {"BAD PARAMETER"}},    {"LOAD A\\B", {"BAD ARGUMENT"}},
            {"SAVE A\\B", {"BAD ARGUMENT"}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Type(c.line), c.replies) << "line \"" << c.line << "\"";
    EXPECT_EQ(gObjectParams.O_WIDTH, 16.0f);
    Vector3 o;
    body.GetOrigin(&o);
    EXPECT_EQ(o.x, 0.0f);
    EXPECT_EQ(o.y, 0.0f);
    // The refused SAVE never created the settings file.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.reg"));

    // Integers too large for their type saturate and then clamp to the range top: 200 for the rate
    // and 50 for E_GRAV_MEM.
    EXPECT_EQ(One("SIM_PER_SEC 99999999999"), "NEW VALUE IS 200");
    EXPECT_EQ(One("SET E_GRAV_MEM 99999999999"), "NEW VALUE IS 50");
    // SET accepts a float overflow and clamps it into O_WIDTH's range of 5 to 32, whereas GOTO
    // refuses the same value.
    EXPECT_EQ(One("SET O_WIDTH 1e39"), "NEW VALUE IS 32.00");
    EXPECT_EQ(One("SET O_WIDTH -1e400"), "NEW VALUE IS 5.00");

    // The first MOVE from the origin lands at 3e38 on each axis. A second would pass the largest
    // float (about 3.4e38), so it is refused and the position stays as it was.
    EXPECT_EQ(Type("MOVE 3e38 3e38 3e38"), std::vector<std::string>{});
    EXPECT_EQ(One("MOVE 3e38 3e38 3e38"), "BAD ARGUMENT");
    body.GetOrigin(&o);
    EXPECT_EQ(o.x, 3e38f);
    EXPECT_TRUE(std::isfinite(o.z));
}

TEST_F(ConsoleTest, LongSetNamesAndArgumentTextsAreCutInTheReply) {
    const std::string name(130, 'N');
    const std::string reply = One("LOAD " + name);
    EXPECT_EQ(reply.size(), 127u);
    EXPECT_EQ(reply.rfind("CONFIGURATION LOADED FROM SET NNN", 0), 0u);

    std::string arguments(300, 'A');
    // gCommandLine points into arguments. The SavedGlobal is declared after the string, so it is
    // destroyed first and restores the pointer before the string's buffer is freed.
    SavedGlobal commandLine(gCommandLine);
    gCommandLine = arguments.data();
    const auto lines = Type("WORLD_INFO");
    // The reply is a header line plus 17 count lines.
    ASSERT_EQ(lines.size(), 18u);
    // The header "WORLD INFO          MAP " takes 24 characters, so only 127 - 24 = 103 characters
    // of the command line fit.
    EXPECT_EQ(lines[0], "WORLD INFO          MAP " + arguments.substr(0, 127 - 24));
}

TEST_F(ConsoleTest, ControlListingShowsElevenRows) {
    const auto lines = Type("CONSOLE_SHOW_SETTING");
    // The 14 lines are a heading, two mouse rows, and then the eleven control rows starting at
    // ActionTable[0].
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "CURRENT CONSOLE CONFIGURATION:");
    EXPECT_EQ(lines[1].rfind("USE MOUSE AS CONTROL DEVICE     : ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("REVERSE MOUSE DIRECTIONS UP/DOWN: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind(ActionTable[0].name, 0), 0u);
}

} // namespace
