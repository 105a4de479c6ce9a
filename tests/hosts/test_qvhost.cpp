// qvhost as a user runs it: a separate process, its exit status, its
// messages and the files it leaves behind.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// FinishQvhost() fills either exitCode or signal, so a test can tell a reported failure (1 or 2)
// from a process that was ended by a signal.
struct Result
{
  int exitCode = -1; // -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

// What a run of qvhost gets besides its arguments.
struct Conditions
{
  long fileSizeBytes = 0; // 0: no limit
  // When SIGXFSZ is ignored, a write past the limit fails with EFBIG; by default the signal ends
  // the process. Tests run both ways.
  bool ignoreXfsz = false;
  std::string preload; // a library for LD_PRELOAD
};

// Reads until end of file or an error; both end the loop. A descriptor of -1, from a file that
// could not be opened, therefore gives an empty string.
std::string ReadAll(int fd)
{
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  return s;
}

// One level above the working folder, so that the captured output does not appear in Listing() of
// that folder.
std::string OutFile(const std::string& dir)
{
  return dir + "/../stdout.txt";
}
std::string ErrFile(const std::string& dir)
{
  return dir + "/../stderr.txt";
}

// Starts qvhost in dir; stdout and stderr go to files beside dir.
pid_t StartQvhost(const std::string& dir, const std::vector<std::string>& args, const Conditions& conditions)
{
  // The parent gets the process id back at once and must pass it to FinishQvhost(), which reaps
  // the child. Everything in the branch below happens in the child, so its folder, limits and
  // environment do not touch the test process.
  const pid_t pid = fork();
  if (pid == 0)
  {
    // _exit() skips the exit handlers and buffered output that the child inherited from the test
    // runner; with exit() they would run a second time. No test expects 127.
    if (chdir(dir.c_str()) != 0) _exit(127);
    // O_TRUNC clears what the previous run in this folder left, so each Result holds the text of
    // its own run only.
    const int o = open(OutFile(dir).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(ErrFile(dir).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    if (conditions.fileSizeBytes > 0)
    {
      // Sets the hard limit along with the soft one, so an unprivileged qvhost cannot raise it
      // again.
      rlimit rl{static_cast<rlim_t>(conditions.fileSizeBytes), static_cast<rlim_t>(conditions.fileSizeBytes)};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    // Set explicitly in both cases because an ignored signal stays ignored across execv(). Without
    // this line the result would depend on how the test runner itself was started.
    std::signal(SIGXFSZ, conditions.ignoreXfsz ? SIG_IGN : SIG_DFL);
    if (!conditions.preload.empty())
    {
      setenv("LD_PRELOAD", conditions.preload.c_str(), 1);
      // A sanitizer build wants its runtime first; the shim only wraps open().
      const char* asan = std::getenv("ASAN_OPTIONS");
      // Options are separated by colons, so a present value is kept and extended: "a=1" becomes
      // "a=1:verify_asan_link_order=0".
      setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0").c_str(), 1);
    }
    // The pointers refer to the strings in args, which live until execv() replaces the process.
    // The list must end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QV_QVHOST));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Keeps a QVHOST_PLUGIN from the developer's shell out of the run, so the tests start from the
    // same environment everywhere.
    unsetenv("QVHOST_PLUGIN");
    execv(QV_QVHOST, argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for the end first and reads the two files afterwards, so their text is complete. A test
// that sends a signal calls kill() between StartQvhost() and this.
Result FinishQvhost(const std::string& dir, pid_t pid)
{
  Result r;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  int fd = open(OutFile(dir).c_str(), O_RDONLY);
  r.out = ReadAll(fd);
  close(fd);
  fd = open(ErrFile(dir).c_str(), O_RDONLY);
  r.err = ReadAll(fd);
  close(fd);
  return r;
}

// The usual way to run: start and wait in one call. Tests that must act while qvhost is running
// use the two halves separately.
Result RunQvhost(const std::string& dir, const std::vector<std::string>& args, const Conditions& conditions = {})
{
  return FinishQvhost(dir, StartQvhost(dir, args, conditions));
}

// Waits until the running process has a file in dir open with at least
// `bytes` in it: a render well under way. False after about a minute.
bool WaitForWriting(pid_t pid, const std::string& dir, off_t bytes)
{
  // Each entry in this folder is a link to a file the process has open. That finds an unnamed file
  // too, which a listing of dir could not show.
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (int tries = 0; tries < 6000; ++tries)
  {
    bool found = false;
    if (DIR* d = opendir(fds.c_str()))
    {
      while (dirent* e = readdir(d))
      {
        const std::string fd = fds + "/" + e->d_name;
        char target[4096];
        // readlink() does not end its result with a zero byte, so the string is built from the
        // returned length n.
        const ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
        struct stat st
        {
        };
        // rfind(..., 0) == 0 means "starts with". An unnamed file still has a link target under
        // the folder it was opened in, so the prefix fits it as well. stat() through the link
        // reaches the open file itself and gives its current size. The stdout and stderr files lie
        // above dir and do not match.
        if (n > 0 && std::string(target, static_cast<size_t>(n)).rfind(dir + "/", 0) == 0 &&
            stat(fd.c_str(), &st) == 0 && st.st_size >= bytes)
          found = true;
      }
      closedir(d);
    }
    if (found) return true;
    // 6000 tries at 10 ms each make up the minute.
    usleep(10000);
  }
  return false;
}

// The set makes comparisons independent of the order readdir() gives. Names that begin with a dot
// are included, which the check for leftover temporary files relies on. A folder that cannot be
// opened gives an empty set.
std::set<std::string> Listing(const std::string& dir)
{
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str()))
  {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// Returns the bytes unchanged, and an empty string if the file cannot be opened. A comparison with
// "an earlier result" therefore also fails when the file has gone.
std::string Slurp(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file if there is one. Binary mode matters where a sound file is cut and its first
// bytes are written back through here.
void WriteText(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

struct Sound
{
  int channels = 0, rate = 0, format = 0;
  std::vector<double> samples; // interleaved
  // Returns 0 for a Sound that could not be read, where channels is 0 and the division would be
  // undefined.
  long Frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
  // In a stereo file frame 3 of channel 1 is sample 3 * 2 + 1 = 7. There is no range check; the
  // caller keeps frame below Frames().
  double At(long frame, int ch) const { return samples[static_cast<size_t>(frame * channels + ch)]; }
};

// A file that cannot be read is recorded as a failure without stopping the test, and the empty
// Sound returned has 0 frames. Samples are read as doubles, which hold 32-bit float samples
// exactly, so tests may compare them with ==.
Sound ReadSound(const std::string& path)
{
  Sound s;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f)
  {
    ADD_FAILURE() << "cannot read " << path;
    return s;
  }
  s.channels = info.channels;
  s.rate = info.samplerate;
  s.format = info.format;
  // sf_readf_double() counts in frames but fills frames * channels values, so the buffer needs its
  // full size beforehand.
  s.samples.resize(static_cast<size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_double(f, s.samples.data(), info.frames), info.frames);
  sf_close(f);
  return s;
}

// Writes a quiet 16-bit sine at 44100 Hz. The phase runs over the interleaved samples, so
// neighbouring channels differ slightly.
void WriteSound(const std::string& path, int channels, long frames)
{
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fatal assertion in a helper returns from the helper only; the calling test goes on without
  // the file.
  ASSERT_NE(f, nullptr);
  std::vector<double> buf(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = 0.25 * std::sin(0.01 * static_cast<double>(i));
  sf_writef_double(f, buf.data(), frames);
  sf_close(f);
}

// Returns the first line that begins with start, without its newline, or "" if there is none.
// Matches after a newline are looked for first, and the very first line counts only when there is
// no such match. Callers put a space after a word or number, as in "param 1 ", so that a longer
// one does not match.
std::string Line(const std::string& text, const std::string& start)
{
  const size_t at = text.find("\n" + start);
  if (at == std::string::npos) return text.rfind(start, 0) == 0 ? text.substr(0, text.find('\n')) : "";
  const size_t end = text.find('\n', at + 1);
  // For a last line without a newline, end is npos and the length comes out far too large;
  // substr() cuts it at the end of the text.
  return text.substr(at + 1, end - at - 1);
}

// Gives each test a fresh root with a folder "work" inside. qvhost runs in work, so Listing(mDir)
// shows just what the test and its runs put there, while the captured output stays in the root.
class Qvhost : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char tmpl[] = "/tmp/qvhost-test-XXXXXX";
    // mkdtemp() writes the chosen name over the X's, so tmpl has to be a writable array and holds
    // the real path afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    mRoot = tmpl;
    mDir = mRoot + "/work";
    ASSERT_EQ(mkdir(mDir.c_str(), 0755), 0);
  }
  void TearDown() override
  {
    // Removes the root and not only work, since the captured stdout and stderr lie directly in the
    // root.
    const std::string cmd = "rm -rf '" + mRoot + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // For file access by the test itself, which does not change its folder. Arguments to qvhost use
  // the bare names, because the child has moved to mDir.
  std::string Path(const std::string& name) const { return mDir + "/" + name; }
  Result Qv(const std::vector<std::string>& args, const Conditions& conditions = {}) const
  {
    return RunQvhost(mDir, args, conditions);
  }

  // The demo recording as a file (channel 1 front capsule, 2 back capsule).
  void MakeDemoInput(const std::string& name, const std::string& seconds = "8")
  {
    // The duration is text because it goes straight onto the command line. At 44100 Hz the default
    // of 8 seconds gives 352800 frames.
    const Result r = Qv({"demo", name, "--seconds", seconds});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  std::string mRoot, mDir;
};

// ---- the command line ------------------------------------------------------

struct BadLine
{
  std::vector<std::string> args;
  // Sought anywhere in stderr, so a row may give just the part of the message that identifies its
  // error.
  const char* message;
};

TEST_F(Qvhost, BadCommandLinesExitTwoWithAMessageAndWriteNothing)
{
  // The input exists and is valid, so a row that names it fails for its command line and not for a
  // missing file.
  WriteSound(Path("in.wav"), 2, 1000);
  // An empty value is refused in both spellings, "-o" followed by "" and "--output=", and the
  // message uses the long name for either. "nan" must be caught as no number at all, since a NaN
  // compares false with both ends of a range.
  const BadLine cases[] = {
    {{}, "usage: qvhost"},
    {{"frobnicate"}, "unknown command 'frobnicate'"},
    {{"render", "in.wav"}, "no output file"},
    {{"render", "in.wav", "-o", ""}, "option '--output' needs a value"},
    {{"render", "in.wav", "--output=", "--pattern", "0.5"}, "option '--output' needs a value"},
    {{"render", "-o", "out.wav", "--save-state", ""}, "option '--save-state' needs a value"},
    {{"render", "in.wav", "-o", "out.wav", "--frob"}, "unknown option '--frob'"},
    {{"render", "in.wav", "-o", "out.wav", "--pattern"}, "option '--pattern' needs a value"},
    {{"render", "in.wav", "-o", "out.wav", "--pattern", "1.5"}, "--pattern 1.5 is outside 0 to 1"},
    {{"render", "in.wav", "-o", "out.wav", "--pattern", "-0.1"}, "--pattern -0.1 is outside 0 to 1"},
    {{"render", "in.wav", "-o", "out.wav", "--pattern", "half"}, "--pattern wants a number, not 'half'"},
    {{"render", "in.wav", "-o", "out.wav", "--pattern", "nan"}, "--pattern wants a number, not 'nan'"},
    {{"render", "in.wav", "-o", "out.wav", "--gain", "3"}, "--gain 3 is outside -60 to 0"},
    {{"render", "in.wav", "-o", "out.wav", "--gain", "-61"}, "--gain -61 is outside -60 to 0"},
    {{"render", "in.wav", "-o", "out.wav", "--block", "0"}, "--block 0 is outside 1 to 65536"},
    {{"render", "in.wav", "-o", "out.wav", "--block", "12x"}, "--block wants a whole number, not '12x'"},
    {{"render", "in.wav", "-o", "out.wav", "--double=yes"}, "option '--double' takes no value"},
    {{"render", "in.wav", "-o", "out.wav", "--block", "64", "--block", "64"}, "option '--block' given twice"},
    {{"render", "in.wav", "in.wav", "-o", "out.wav"}, "one input file at most"},
    {{"render", "in.wav", "-o", "out.wav", "--seconds", "3"}, "--seconds and --rate are for the built-in demo"},
    {{"render", "-o", "out.wav", "--seconds", "0"}, "--seconds 0 is outside 0.5 to 600"},
    {{"render", "-o", "out.wav", "--via", "chunk"}, "--via goes with --load-state"},
    {{"render", "-o", "out.wav", "--load-state", "s.txt", "--via", "disk"}, "--via is 'params' or 'chunk', not 'disk'"},
    {{"state"}, "expected one session file"},
    {{"state", "s.txt", "--via", "disk"}, "--via is 'params' or 'chunk'"},
    {{"info", "extra"}, "unexpected argument 'extra'"},
    {{"demo"}, "expected one output file"},
    {{"demo", ""}, "expected one output file"},
  };
  for (const BadLine& c : cases)
  {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const Result r = Qv(c.args);
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\nstderr: " << r.err;
    // Only the input may be there: a command line that is refused must not have created its output
    // first.
    EXPECT_EQ(Listing(mDir), std::set<std::string>{"in.wav"}) << line;
  }
}

TEST_F(Qvhost, HelpGoesToStandardOutput)
{
  for (const char* cmd : {"info", "render", "state", "demo"})
  {
    const Result r = Qv({cmd, "--help"});
    EXPECT_EQ(r.exitCode, 0) << cmd;
    EXPECT_NE(r.out.find(std::string("usage: qvhost ") + cmd), std::string::npos) << cmd;
  }
}

// ---- files that cannot be used --------------------------------------------

TEST_F(Qvhost, UnusableFilesExitOneAndLeaveEverythingAsItWas)
{
  WriteSound(Path("mono.wav"), 1, 1000);
  WriteSound(Path("three.wav"), 3, 1000);
  WriteSound(Path("in.wav"), 2, 1000);
  WriteText(Path("text.wav"), "this is not a sound file\n");
  // Nine of the rows fail after this file exists and seven of those name it as output, so its text
  // shows whether a failed run had already begun to overwrite it.
  WriteText(Path("out.wav"), "an earlier result");
  ASSERT_EQ(mkdir(Path("adir").c_str(), 0755), 0);
  const std::set<std::string> before = Listing(mDir);
  // These exit with 1, where a bad command line exits with 2. The qvhost executable given as a
  // plug-in covers a real binary that is not a loadable module; text.wav covers a file that is no
  // binary at all.
  const BadLine cases[] = {
    {{"render", "missing.wav", "-o", "out.wav"}, "cannot read 'missing.wav'"},
    {{"render", "mono.wav", "-o", "out.wav"}, "'mono.wav' has 1 channel; the plug-in needs exactly 2"},
    {{"render", "three.wav", "-o", "out.wav"}, "'three.wav' has 3 channels; the plug-in needs exactly 2"},
    {{"render", "text.wav", "-o", "out.wav"}, "cannot read 'text.wav' as a sound file"},
    {{"render", "in.wav", "-o", "nodir/out.wav"}, "cannot create a file in 'nodir'"},
    {{"render", "in.wav", "-o", "adir"}, "'adir' is a directory"},
    {{"render", "in.wav", "-o", "out.wav", "--plugin", "nothere.so"}, "cannot load plug-in 'nothere.so'"},
    {{"render", "in.wav", "-o", "out.wav", "--plugin", QV_QVHOST}, "cannot load plug-in"},
    {{"info", "--plugin", "text.wav"}, "cannot load plug-in 'text.wav'"},
    {{"demo", "nodir/demo.wav"}, "cannot create a file in 'nodir'"},
  };
  for (const BadLine& c : cases)
  {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const Result r = Qv(c.args);
    EXPECT_EQ(r.exitCode, 1) << line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\nstderr: " << r.err;
    EXPECT_EQ(Listing(mDir), before) << line;
    EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result") << line;
  }
}

// A write that fails half way (the file size limit) is reported like any
// failed write and leaves no output and no temporary file, and an earlier
// output stays as it was; whether or not the starter ignores SIGXFSZ.
TEST_F(Qvhost, OutputCutOffHalfWayLeavesNothingBehind)
{
  // Made before the limit applies. Two seconds are 88200 frames of 8 bytes, or 705600 bytes, well
  // past the limit of 262144, so the write fails part of the way through.
  MakeDemoInput("in.wav", "2");
  WriteText(Path("out.wav"), "an earlier result");
  const std::set<std::string> before = Listing(mDir);

  Conditions limited;
  limited.fileSizeBytes = 256 * 1024; // the output would be 700 kB
  // With the default action SIGXFSZ would end the process, and r.signal would be set in place of
  // an exit code. Expecting 1 in both rounds means qvhost has to turn the limit into an ordinary
  // write error either way.
  for (bool ignored : {false, true})
  {
    limited.ignoreXfsz = ignored;
    Result r = Qv({"render", "in.wav", "-o", "out.wav"}, limited);
    EXPECT_EQ(r.exitCode, 1) << "SIGXFSZ ignored: " << ignored << ", signal " << r.signal;
    EXPECT_NE(r.err.find("cannot write the output: System error : File too large; no output written"),
              std::string::npos)
      << r.err;
    EXPECT_EQ(Listing(mDir), before);
    EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result");

    // The demo command writes a sound file too, so it must keep the same promise. Here the earlier
    // result is its own target.
    r = Qv({"demo", "out.wav", "--seconds", "2"}, limited);
    EXPECT_EQ(r.exitCode, 1) << "SIGXFSZ ignored: " << ignored << ", signal " << r.signal;
    EXPECT_NE(r.err.find("cannot write 'out.wav': System error : File too large"), std::string::npos) << r.err;
    EXPECT_EQ(Listing(mDir), before);
    EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result");
  }
}

// However the render ends before its output is complete, even by SIGKILL,
// no file of any name appears and an earlier output stays as it was.
TEST_F(Qvhost, AnInterruptedRenderLeavesNoFileOfAnyName)
{
  // Opens an unnamed file in the folder, which vanishes on close(). On a file system without them
  // the test stops here with a clear reason, before its listings could fail for a cause that has
  // nothing to do with qvhost.
  const int probe = open(mDir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  ASSERT_GE(probe, 0) << "the test folder's file system must offer unnamed files (O_TMPFILE)";
  close(probe);
  WriteText(Path("out.wav"), "an earlier result");
  const std::set<std::string> before = Listing(mDir);
  // Covers an output that replaces a file and one that does not exist yet. In the second case not
  // even an empty new.wav may turn up.
  for (const char* output : {"out.wav", "new.wav"})
    for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP})
    {
      // 120 seconds come to about 42 MB at 8 bytes a frame, so at the 1 MiB mark below most of the
      // render is still ahead and the signal arrives in the middle of it.
      const pid_t pid = StartQvhost(mDir, {"render", "-o", output, "--seconds", "120"}, {});
      ASSERT_TRUE(WaitForWriting(pid, mDir, 1 << 20)) << output << ", signal " << sig;
      EXPECT_EQ(Listing(mDir), before) << "a name while the render runs: " << output;
      kill(pid, sig);
      const Result r = FinishQvhost(mDir, pid);
      // The process must end by the signal itself. If qvhost caught it and exited with a code,
      // r.signal would stay 0 and this would fail.
      EXPECT_EQ(r.signal, sig) << output;
      EXPECT_EQ(Listing(mDir), before) << output << ", signal " << sig;
      EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result") << output << ", signal " << sig;
    }
}

// Where the file system refuses unnamed files (played here by a shim that
// fails O_TMPFILE) the output is written under a temporary name, which goes
// again when the render fails or is stopped by a signal it can catch.
TEST_F(Qvhost, WithoutUnnamedFilesTheTemporaryNameIsCleanedUp)
{
  Conditions noTmpfile;
  noTmpfile.preload = QV_NO_TMPFILE_SHIM;
  WriteText(Path("out.wav"), "an earlier result");
  const std::set<std::string> before = Listing(mDir);
  // SIGKILL is left out here: it cannot be caught, so a process ended by it has no chance to
  // remove its temporary name.
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
  {
    const pid_t pid = StartQvhost(mDir, {"render", "-o", "out.wav", "--seconds", "120"}, noTmpfile);
    ASSERT_TRUE(WaitForWriting(pid, mDir, 1 << 20)) << "signal " << sig;
    const std::set<std::string> during = Listing(mDir);
    // The earlier out.wav and the temporary file. The set is sorted and '.' comes before 'o', so
    // begin() is the temporary name.
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during.begin()->rfind(".out.wav.qvhost-", 0), 0u) << *during.begin();
    kill(pid, sig);
    const Result r = FinishQvhost(mDir, pid);
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(Listing(mDir), before) << "signal " << sig;
    EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result") << "signal " << sig;
  }

  // Copies the preload, so this run has both conditions: no unnamed files and a write that fails.
  Conditions limited = noTmpfile;
  limited.fileSizeBytes = 256 * 1024;
  Result r = Qv({"render", "-o", "out.wav", "--seconds", "2"}, limited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("File too large; no output written"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(mDir), before);
  EXPECT_EQ(Slurp(Path("out.wav")), "an earlier result");

  // The successful case: the temporary name is gone, out.wav has its new content, and the session
  // file stands beside it.
  r = Qv({"render", "-o", "out.wav", "--seconds", "1", "--save-state", "s.txt"}, noTmpfile);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Listing(mDir), (std::set<std::string>{"out.wav", "s.txt"}));
  EXPECT_EQ(ReadSound(Path("out.wav")).Frames(), 44100);
}

// A file whose header declares more than it holds: libsndfile reads what is
// there; qvhost says so and renders that.
TEST_F(Qvhost, ACutFileWarnsAndRendersWhatIsThere)
{
  MakeDemoInput("float.wav", "0.5");      // 32-bit float, 8 bytes a frame
  WriteSound(Path("pcm16.wav"), 2, 1000); // 16-bit, 4 bytes a frame
  const struct
  {
    const char* whole;
    const char* warning;
    // Each file is cut to 1000 bytes. Of the float file 114 frames of 8 bytes fit, which is 912
    // and leaves 88 for the header. Of the 16-bit file 239 frames of 4 bytes fit, which is 956 and
    // leaves 44.
    long frames;
  } cases[] = {
    {"float.wav", "its header declares 22050 frames, the file holds 114", 114},
    {"pcm16.wav", "its header declares 1000 frames, the file holds 239", 239},
  };
  for (const auto& c : cases)
  {
    // The uncut file is rendered first, as the reference for the samples and to show that the
    // warning comes from the cut alone.
    Result r = Qv({"render", c.whole, "-o", "whole.wav", "--pattern", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "a whole file renders without a word";
    const std::string bytes = Slurp(Path(c.whole));
    WriteText(Path("cut.wav"), bytes.substr(0, 1000));
    r = Qv({"render", "cut.wav", "-o", "cut-out.wav", "--pattern", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compares the whole of stderr, so a second message or a changed word fails too.
    EXPECT_EQ(r.err, std::string("qvhost render: warning: 'cut.wav' is cut short: ") + c.warning +
                       "; rendering what is there\n");
    const Sound whole = ReadSound(Path("whole.wav")), cut = ReadSound(Path("cut-out.wav"));
    ASSERT_EQ(cut.Frames(), c.frames) << c.whole;
    // Compares over the length of the cut output only: its frames must equal the beginning of the
    // whole render.
    EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.samples.begin())) << c.whole;
  }
}

TEST_F(Qvhost, ASuccessfulRenderLeavesOnlyItsOutput)
{
  WriteSound(Path("in.wav"), 2, 3000);
  // 3000 frames in blocks of 100 make 30 full blocks.
  const Result r = Qv({"render", "in.wav", "-o", "out.wav", "--block", "100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Listing(mDir), (std::set<std::string>{"in.wav", "out.wav"}));
  const Sound out = ReadSound(Path("out.wav"));
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.Frames(), 3000);
  // The input is 16-bit, so the float format comes from the render and not from the input file.
  EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  struct stat st
  {
  };
  ASSERT_EQ(stat(Path("out.wav").c_str(), &st), 0);
  // 0044 is read access for group and others. A temporary file made with mode 0600 and kept as it
  // is would fail here. The check needs a umask that leaves these bits, such as 022.
  EXPECT_EQ(st.st_mode & 0044, 0044u) << "the output is readable by others, like any new file";
}

// ---- what a host sees -------------------------------------------------------

TEST_F(Qvhost, InfoShowsTheIdentity)
{
  const Result r = Qv({"info", "--plugin", QV_VST_MODULE});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each line is looked for by itself, so a changed column width fails but a changed order does
  // not. The three forms of the unique ID are one number: the letters Q, R, V, T are the bytes 51,
  // 52, 56, 54. The flags add up as 0x1 + 0x10 + 0x1000.
  for (const char* line : {
         "effect name     \"Quorventa\"\n",
         "vendor          \"Ombrel\"\n",
         "product         (empty)\n",
         "unique ID       'QRVT' (1364350548, 0x51525654)\n",
         "version         10000 (vendor version 10000)\n",
         "VST version     2400\n",
         "category        effect (1)\n",
         "channels        2 in, 2 out\n",
         "flags           0x1011: has-editor, can-replace, can-double-replace\n",
         "MIDI input      no\n",
         "parameters      2\n",
         "  0  Polar Pattern      0.000000 abs   normalised 0, automatable\n",
         "  1  Output Gain        0.000000 dB    normalised 1, automatable\n",
         "programs        1\n",
         "  0  \"-\" (current)\n",
       })
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << r.out;
}

// ---- the demo and its polar pattern ----------------------------------------

// The demo's source angle at frame n of N: 22.5 + 360 n / N degrees.
long FrameAtAngle(double degrees, long frames)
{
  // Turns the formula above round. For 90 degrees, 67.5 / 360 = 0.1875, which is frame 66150 of
  // 352800.
  double turn = (degrees - 22.5) / 360.0;
  // Directions before the starting angle come at the end of the turn: 0 degrees gives -0.0625,
  // then 0.9375, which is frame 330750 of 352800.
  if (turn < 0) turn += 1.0;
  return std::lround(turn * static_cast<double>(frames));
}

// Output level relative to the source (front + back capsule) within one
// degree of a direction, in dB.
double LevelDb(const Sound& in, const Sound& out, double degrees)
{
  const long centre = FrameAtAngle(degrees, in.Frames());
  // One degree in frames, 980 for the 8-second demo. The window must lie inside the recording, as
  // At() does not check; the angles 0, 90 and 180 keep well clear of both ends.
  const long half = in.Frames() / 360;
  double src = 0.0, y = 0.0;
  for (long n = centre - half; n <= centre + half; ++n)
  {
    // The sum of the two capsules is the reference for the level, so an output equal to that sum
    // measures 0 dB.
    const double s = in.At(n, 0) + in.At(n, 1);
    src += s * s;
    y += out.At(n, 0) * out.At(n, 0);
  }
  // Both sums are energies, hence 10 and not 20 times the logarithm. Polarity is lost in the
  // squares. A completely silent output gives minus infinity, which still passes a "less than"
  // check.
  return 10.0 * std::log10(y / src);
}

struct PatternCase
{
  const char* pattern;
  // Expected level at 0, 90 and 180 degrees: a number in dB, or kNull.
  double front, side, back;
};
// Marks a direction where the pattern should cancel. It is compared with == to choose the check
// and is not itself an expected level.
constexpr double kNull = -1000.0;

TEST_F(Qvhost, TheDemoShowsEachPolarPattern)
{
  MakeDemoInput("in.wav");
  const Sound in = ReadSound(Path("in.wav"));
  ASSERT_EQ(in.channels, 2);
  ASSERT_EQ(in.Frames(), 8 * 44100);

  // Half the amplitude, about -6.02 dB: what a cardioid picks up from the side.
  const double half = 20.0 * std::log10(0.5);
  const PatternCase cases[] = {
    {"0", 0.0, 0.0, 0.0},       // omni: the same level all round
    {"0.25", 0.0, half, kNull}, // cardioid facing front
    {"0.5", 0.0, kNull, 0.0},   // figure of eight
    {"0.75", kNull, half, 0.0}, // cardioid facing back
  };
  for (const PatternCase& c : cases)
  {
    const Result r = Qv({"render", "in.wav", "-o", "out.wav", "--pattern", c.pattern});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Sound out = ReadSound(Path("out.wav"));
    ASSERT_EQ(out.Frames(), in.Frames());
    const double expected[3] = {c.front, c.side, c.back};
    const double angles[3] = {0.0, 90.0, 180.0};
    for (int k = 0; k < 3; ++k)
    {
      const double db = LevelDb(in, out, angles[k]);
      if (expected[k] == kNull)
      {
        // The window reaches one degree to each side of the null, so the measured level is not
        // minus infinity. A figure of eight follows the cosine and averages about -40 dB there,
        // which leaves some room below -30.
        EXPECT_LT(db, -30.0) << "pattern " << c.pattern << " at " << angles[k] << " degrees";
      }
      else
      {
        EXPECT_NEAR(db, expected[k], 0.05) << "pattern " << c.pattern << " at " << angles[k] << " degrees";
      }
    }
    if (std::string(c.pattern) == "0.25")
    {
      // A cardioid's level rises from its null with the square of the angle, far more slowly than
      // a figure of eight's, so the same window allows a much stricter limit.
      EXPECT_LT(LevelDb(in, out, 180.0), LevelDb(in, out, 0.0) - 60.0) << "the cardioid's null is deep";
    }
    if (std::string(c.pattern) == "0")
    {
      // Much tighter than the 0.05 dB above, because front and back of the same omni render are
      // compared with each other.
      EXPECT_NEAR(LevelDb(in, out, 180.0), LevelDb(in, out, 0.0), 1e-4);
    }
  }
}

TEST_F(Qvhost, TheBuiltInDemoIsTheDemoRecording)
{
  // Both sides must have the same length and pattern; only the source differs, a file here and the
  // generated signal in the next run.
  MakeDemoInput("in.wav", "2");
  Result r = Qv({"render", "-o", "builtin.wav", "--seconds", "2", "--pattern", "0.25"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Its own measurement: the front at the source's level, the back far below.
  double front = 1.0, back = 1.0;
  // The row is found by its exact start, including the padding of the angle. The starting value
  // 1.0 lies outside both limits below, so an unread number could not pass.
  ASSERT_EQ(std::sscanf(Line(r.out, "    0 deg front").c_str(), " 0 deg front %lf dB", &front), 1) << r.out;
  ASSERT_EQ(std::sscanf(Line(r.out, "  180 deg back").c_str(), " 180 deg back %lf dB", &back), 1) << r.out;
  EXPECT_NEAR(front, 0.0, 0.01);
  EXPECT_LT(back, -60.0);
  r = Qv({"render", "in.wav", "-o", "fromfile.wav", "--pattern", "0.25"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Exact equality, sample by sample: writing the demo to a file and reading it back must lose
  // nothing.
  EXPECT_EQ(ReadSound(Path("builtin.wav")).samples, ReadSound(Path("fromfile.wav")).samples);
}

// The demo's table gives each direction's polarity against the source, so
// omni and inverted omni differ and a figure of eight shows its inverted
// back lobe; at the figure of eight's side nulls the polarities meet.
TEST_F(Qvhost, TheDemoTableShowsThePolarityOfEachLobe)
{
  const struct
  {
    const char* pattern;
    // Character d stands for 45 * d degrees. In "++ --- +" the blanks are at 90 and 270 degrees,
    // the side nulls, and the three minus signs from 135 to 225 are the back lobe.
    const char* polarity; // 0, 45, ... 315 degrees: '+' in phase, '-' inverted, ' ' neither
  } cases[] = {
    {"0", "++++++++"},
    {"0.5", "++ --- +"},
    {"1", "--------"},
  };
  for (const auto& c : cases)
  {
    const Result r = Qv({"render", "-o", "out.wav", "--pattern", c.pattern});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int d = 0; d < 8; ++d)
    {
      char start[16];
      std::snprintf(start, sizeof start, "  %3d deg", 45 * d);
      const std::string line = Line(r.out, start);
      // What follows " dB" in the row is the polarity text. At a null the row ends there and the
      // tail is empty.
      const std::string tail = line.substr(line.find(" dB") + 3);
      const std::string expected = c.polarity[d] == '+' ? "  in phase" : c.polarity[d] == '-' ? "  inverted" : "";
      EXPECT_EQ(tail, expected) << "pattern " << c.pattern << ": " << line;
    }
  }
}

// Block sizes only cut the same stream differently; the double path
// computes the same doubles the float path rounds.
TEST_F(Qvhost, BlockSizesAndPrecisionAgree)
{
  MakeDemoInput("in.wav", "1");
  Result r = Qv({"render", "in.wav", "-o", "ref.wav", "--pattern", "0.6", "--gain", "-6"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Sound ref = ReadSound(Path("ref.wav"));
  // 44100 frames in blocks of 37 leave a last block of 33, and 65536 is larger than the whole
  // recording, so short final blocks are covered as well as single frames.
  for (const char* block : {"1", "37", "4096", "65536"})
  {
    r = Qv({"render", "in.wav", "-o", "b.wav", "--pattern", "0.6", "--gain", "-6", "--block", block});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Exact equality: any state reset or parameter step tied to the start of a block would show up
    // here.
    EXPECT_EQ(ReadSound(Path("b.wav")).samples, ref.samples) << "block " << block;
  }
  // An uneven block size again, so the double path has to handle a short last block too.
  r = Qv({"render", "in.wav", "-o", "d.wav", "--pattern", "0.6", "--gain", "-6", "--double", "--block", "37"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("processDoubleReplacing"), std::string::npos);
  const Sound d = ReadSound(Path("d.wav"));
  EXPECT_EQ(d.format, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  ASSERT_EQ(d.samples.size(), ref.samples.size());
  // Counted and reported once, since a real difference could otherwise print a failure for each of
  // 88200 samples.
  size_t mismatches = 0;
  for (size_t i = 0; i < d.samples.size(); ++i)
    if (static_cast<float>(d.samples[i]) != static_cast<float>(ref.samples[i])) ++mismatches;
  EXPECT_EQ(mismatches, 0u);
  // And the processing did something: -6 dB and a pattern past the figure of eight.
  double peak = 0.0;
  // Guards against comparing silence with silence, which would pass the checks above.
  for (double s : ref.samples) peak = std::fmax(peak, std::fabs(s));
  EXPECT_GT(peak, 0.05);
}

// ---- session state ----------------------------------------------------------

TEST_F(Qvhost, SessionStateRoundTripsByBothPaths)
{
  // 0.3 lies between steps of the pattern's 1/128 grid: 0.3 * 128 = 38.4, and 38/128 = 0.296875 is
  // the value expected below.
  Result r =
    Qv({"render", "-o", "a.wav", "--seconds", "1", "--pattern", "0.3", "--gain", "-12", "--save-state", "s.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string saved = Slurp(Path("s.txt"));
  EXPECT_EQ(Line(saved, "qvhost-session"), "qvhost-session 1");
  EXPECT_EQ(Line(saved, "plugin "), "plugin QRVT 1364350548");
  // The host-kept floats: the snapped pattern 0.296875 and (-12 + 60) / 60 as a float.
  EXPECT_EQ(Line(saved, "param 0 "), "param 0 0x3e980000 0.296875 Polar Pattern");
  // 48 / 60 is 0.8, and the nearest 32-bit float prints as 0.800000012. Going back from it gives
  // about -11.9999993 dB, which is why the gain is shown as -11.999999 below.
  EXPECT_EQ(Line(saved, "param 1 "), "param 1 0x3f4ccccd 0.800000012 Output Gain");
  // The program chunk: header, then 0.296875 and the gain from that float.
  const double gainFromFloat = -60.0 + static_cast<double>(0.8f) * 60.0;
  unsigned char gainBytes[8];
  // Takes the bytes in memory order, low byte first on a little-endian machine, as the expected
  // chunk has them: 0.296875 ends in d33f there. The 24 bytes are 8 of header, 8 for the pattern
  // and 8 for the gain.
  std::memcpy(gainBytes, &gainFromFloat, 8);
  std::string gainHex;
  for (unsigned char b : gainBytes)
  {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", b);
    gainHex += h;
  }
  EXPECT_EQ(Line(saved, "program-chunk "), "program-chunk 24 7466667000000100"
                                           "000000000000d33f" +
                                             gainHex);

  // Through the chunk: everything comes back exactly.
  r = Qv({"state", "s.txt", "--via", "chunk"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  0  Polar Pattern      0.296875 abs   normalised 0.296875\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1  Output Gain      -11.999999 dB    normalised 0.800000012\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("host-kept parameters: identical to the saved ones"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("program chunk: identical to the saved one (24 bytes)"), std::string::npos) << r.out;

  // Through the host-kept floats: the same here, because the values were
  // set through floats in the first place.
  r = Qv({"state", "s.txt", "--via", "params"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  0  Polar Pattern      0.296875 abs   normalised 0.296875\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("host-kept parameters: identical to the saved ones"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("program chunk: identical to the saved one"), std::string::npos) << r.out;

  // A second session from a restored instance is the first one again.
  for (const char* via : {"chunk", "params"})
  {
    // No --pattern or --gain is given, so the values can only come from s.txt. The new session
    // file must match the first one as text, and the audio sample for sample.
    r =
      Qv({"render", "-o", "b.wav", "--seconds", "1", "--load-state", "s.txt", "--via", via, "--save-state", "s2.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(Path("s2.txt")), saved) << via;
    EXPECT_EQ(ReadSound(Path("b.wav")).samples, ReadSound(Path("a.wav")).samples) << via;
  }
}

// A value the host never sent as a float (-12 dB exactly, from a chunk) comes
// back exactly only through the chunk; through the host's 32-bit floats the
// gain moves in its last digits and the pattern stays on its 1/128 grid.
TEST_F(Qvhost, HostKeptFloatsLoseOnlyTheLastDigitsOfTheGain)
{
  // The chunk's last eight bytes, low byte first, are the double -12.0. The line for parameter 1
  // holds the float nearest 0.8, which cannot give exactly -12, so the output shows which of the
  // two was used.
  WriteText(Path("exact.txt"), "qvhost-session 1\n"
                               "# pattern 0.25 and -12 dB as a chunk only a chunk can hold\n"
                               "plugin QRVT 1364350548\n"
                               "param 0 0x3e800000\n"
                               "param 1 0x3f4ccccd\n"
                               "program-chunk 24 7466667000000100000000000000d03f00000000000028c0\n");
  Result r = Qv({"render", "-o", "a.wav", "--seconds", "0.5", "--load-state", "exact.txt", "--via", "chunk",
                 "--save-state", "s.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  1  Output Gain      -12.000000 dB"), std::string::npos) << r.out;
  EXPECT_EQ(Line(Slurp(Path("s.txt")), "program-chunk "),
            "program-chunk 24 7466667000000100000000000000d03f00000000000028c0");

  // s.txt now holds the exact gain in its chunk and the rounded one in its param line. Restoring
  // by params takes the rounded one, so the parameters agree with the file while the chunk no
  // longer does.
  r = Qv({"state", "s.txt", "--via", "params"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  0  Polar Pattern      0.250000 abs"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1  Output Gain      -11.999999 dB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("host-kept parameters: identical to the saved ones"), std::string::npos) << r.out;
  // Only the gain's double (bytes 16 to 23) differs, in its low bytes.
  long firstDiff = -1;
  ASSERT_EQ(std::sscanf(Line(r.out, "program chunk:").c_str(),
                        "program chunk: differs from the saved one from byte %ld on", &firstDiff),
            1)
    << r.out;
  // Bytes count from 0: header 0 to 7, pattern 8 to 15, gain 16 to 23. Going from -12 to about
  // -11.9999993 leaves the three lowest bytes of the gain at zero, so the first difference is at
  // byte 19.
  EXPECT_GE(firstDiff, 16);
  EXPECT_LT(firstDiff, 22);

  // The same file through its chunk gives the exact value back, so the loss above comes from the
  // path and not from what was saved.
  r = Qv({"state", "s.txt", "--via", "chunk"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  1  Output Gain      -12.000000 dB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("program chunk: identical to the saved one"), std::string::npos) << r.out;
}

TEST_F(Qvhost, BrokenSessionFilesAreRefused)
{
  // A complete session without a chunk: pattern 0.25 and normalised gain 1, which is 0 dB. Most
  // rows add one bad line to it, so that line is the only thing wrong.
  const std::string good = "qvhost-session 1\nplugin QRVT 1364350548\nparam 0 0x3e800000\nparam 1 0x3f800000\n";
  const std::string chunk = "program-chunk 24 7466667000000100000000000000d03f0000000000000000\n";
  // Rows about the chunk use "chunk" because "params" does not need one. 0x7fc00000 is a NaN,
  // which is well-formed hex but must still fail the range check.
  const struct
  {
    std::string text;
    const char* via;
    const char* message;
  } cases[] = {
    {"", "params", "empty file"},
    {"RIFF....WAVE\n", "params", "not a qvhost session file"},
    {"qvhost-session 2\n", "params", "not a qvhost session file"},
    {"qvhost-session 1\nparam 0 0x3e800000\nparam 1 0x3f800000\n", "params", "no plugin line"},
    {"qvhost-session 1\nplugin ABCD 1094861636\nparam 0 0x3e800000\nparam 1 0x3f800000\n", "params",
     "the state belongs to plug-in 'ABCD', this one is 'QRVT'"},
    {"qvhost-session 1\nplugin QRVT 1364350548\nparam 1 0x3f800000\n", "params", "parameter 0 missing"},
    {"qvhost-session 1\nplugin QRVT 1364350548\nparam 0 0x3e800000\n", "params",
     "parameter count mismatch: the state holds 1, the plug-in has 2"},
    {good + "param 2 0x00000000\n", "params", "parameter count mismatch: the state holds 3, the plug-in has 2"},
    {good + "param 1 0x3f800000\n", "params", "parameter 1 given twice"},
    {good + "param 99999999 0x3f800000\n", "params", "expected: param <index"},
    {good + "param 0 0x7fc00000\n", "params", "normalised value outside 0 to 1"},
    {good + "param 0 0.25\n", "params", "parameter bits must be 0x and eight hex digits"},
    {good + "frobnicate 1\n", "params", "unknown item 'frobnicate'"},
    {good, "chunk", "the state holds no program chunk"},
    {good + "program-chunk 24 7466\n", "chunk", "chunk has 2 bytes, its size says 24"},
    {good + "program-chunk 99999999999 00\n", "chunk", "chunk size missing or beyond"},
    {good + "program-chunk -4 00\n", "chunk", "chunk size missing or beyond"},
    {good + "program-chunk 2 zz00\n", "chunk", "chunk is not hexadecimal"},
    // The plug-in's own answer: a header cut after its magic reads nothing.
    {good + "program-chunk 4 74666670\n", "chunk", "the plug-in refused the program chunk (effSetChunk answered 0)"},
  };
  for (const auto& c : cases)
  {
    WriteText(Path("s.txt"), c.text);
    // Both commands load the state, so each has to refuse it with the same message.
    for (const char* cmd : {"state", "render"})
    {
      const std::vector<std::string> args =
        std::string(cmd) == "state" ? std::vector<std::string>{"state", "s.txt", "--via", c.via}
                                    : std::vector<std::string>{"render",       "-o",    "out.wav", "--seconds", "0.5",
                                                               "--load-state", "s.txt", "--via",   c.via};
      const Result r = Qv(args);
      EXPECT_EQ(r.exitCode, 1) << cmd << " with:\n" << c.text;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << cmd << " with:\n" << c.text << "\nstderr: " << r.err;
      // Just the session file remains: render must not leave an out.wav when its state is refused.
      EXPECT_EQ(Listing(mDir), std::set<std::string>{"s.txt"}) << cmd << " with:\n" << c.text;
    }
  }
  // Kept apart from the table, whose loop writes a session file for each row.
  const Result r = Qv({"state", "missing.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot read session file 'missing.txt'"), std::string::npos) << r.err;

  // The good file with its chunk works, to show the cases above fail for their own reason.
  WriteText(Path("s.txt"), good + chunk);
  for (const char* via : {"params", "chunk"}) EXPECT_EQ(Qv({"state", "s.txt", "--via", via}).exitCode, 0) << via;
}
} // namespace
