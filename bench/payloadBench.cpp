// Times the unpacking of the program payload (Resource_1) step by step, ExtractPayload and
// the whole install run of the program files (the check, then the transaction: staged,
// committed, finished) against Info-ZIP unzip, bsdtar, 7-Zip and Python's zipfile
// extracting the same archive in the same run, with every ratio in one table; reports the
// peak memory of ExtractPayload; then the growth: time and peak memory of ExtractPayload
// on the sample and on larger generated archives of incompressible data.
//
//   payload_bench [RESOURCE_FOLDER] [--runs N] [--growth MB,MB,...]
//
// The hexadecimal text is read from a memory-mapped file, as the program reads its
// resource from its mapped image. Every figure is the median of the runs; every
// extraction goes to a fresh folder. The whole ExtractPayload runs in a process of its
// own (the test tool extract_payload), so does the install run, and so do the peers. Processes are started by a small
// helper process of the benchmark (this program again, with --measure), so that the peak memory of each is its own and
// not that of the benchmark, which a child started from it inherits as its starting figure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "install/payload.h"
#include "install/zipReader.h"
#include "platform/appError.h"
#include "platform/dataResource.h"
#include "platform/textCodec.h"
#include "tools/zipWriter.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeOnce(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Milliseconds(Clock::now() - start);
}

struct ProcessRun {
  bool ok = false;
  double milliseconds = 0;     // wall time
  double cpuMilliseconds = 0;  // user and system time
  long peakKiB = 0;
};

// Starts a program (searched in PATH), its output to /dev/null, and waits for it.
ProcessRun RunDirectly(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.milliseconds = Milliseconds(Clock::now() - start);
      run.cpuMilliseconds = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakKiB = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The helper: started once, before the benchmark maps or allocates anything large, it
// runs each command it is sent and answers with its figures. One command per line, its
// arguments separated by NUL characters.
class Launcher {
public:
  explicit Launcher(const char* self) {
    int toHelper[2], fromHelper[2];
    if (::pipe(toHelper) != 0 || ::pipe(fromHelper) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(toHelper[1]);
      ::close(fromHelper[0]);
      ::dup2(toHelper[0], STDIN_FILENO);
      ::dup2(fromHelper[1], 3);
      ::execl(self, self, "--measure", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    to_ = ::fdopen(toHelper[1], "w");
    from_ = ::fdopen(fromHelper[0], "r");
  }
  ~Launcher() {
    std::fclose(to_);
    std::fclose(from_);
    ::waitpid(pid_, nullptr, 0);
  }

  ProcessRun Run(const std::vector<std::string>& command) {
    for (const auto& a : command) std::fwrite(a.c_str(), 1, a.size() + 1, to_);
    std::fputc('\n', to_);
    std::fflush(to_);
    ProcessRun run;
    int ok = 0;
    if (std::fscanf(from_, "%d %lf %lf %ld", &ok, &run.milliseconds, &run.cpuMilliseconds, &run.peakKiB) != 4)
      throw std::runtime_error("the measuring helper stopped");
    run.ok = ok != 0;
    return run;
  }

  // The helper's side: commands from standard input, figures to descriptor 3.
  static int Serve() {
    std::string line;
    for (int c; (c = std::getchar()) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      std::vector<std::string> command;
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = line.find('\0', at);
        command.push_back(line.substr(at, end - at));
        at = end + 1;
      }
      line.clear();
      const ProcessRun run = RunDirectly(command);
      dprintf(3, "%d %.3f %.3f %ld\n", run.ok ? 1 : 0, run.milliseconds, run.cpuMilliseconds, run.peakKiB);
    }
    return 0;
  }

private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

class Scratch {
public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvelin-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
  }
  ~Scratch() { DelDir(Utf8ToUtf16(path_)); }
  // A new, not yet existing folder path for one extraction.
  std::string Fresh() { return path_ + "/run" + std::to_string(++count_); }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
  int count_ = 0;
};

// A program of the contest: its command for one extraction into a new folder.
struct Contestant {
  std::string Label;
  std::function<std::vector<std::string>(const std::string& dest)> Command;
};

// The peers, extracting the archive file.
std::vector<Contestant> Peers(const std::string& archive) {
  return {
      {"unzip -o -q",
       [=](const std::string& d) { return std::vector<std::string>{"unzip", "-o", "-q", archive, "-d", d}; }},
      {"bsdtar -xf",
       [=](const std::string& d) {
         fsys::MakeDir(Utf8ToUtf16(d));
         return std::vector<std::string>{"bsdtar", "-xf", archive, "-C", d};
       }},
      {"7zz x (7-Zip)",
       [=](const std::string& d) { return std::vector<std::string>{"7zz", "x", "-y", "-bd", "-o" + d, archive}; }},
      {"python3 zipfile",
       [=](const std::string& d) {
         return std::vector<std::string>{
             "python3", "-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", archive, d};
       }},
  };
}

// ExtractPayload of a resource folder's Resource_1, and the whole install run of it.
Contestant ExtractPayloadOf(const std::string& folder) {
  return {"ExtractPayload", [=](const std::string& d) {
            return std::vector<std::string>{ORVELIN_EXTRACT_PAYLOAD, folder, "Resource_1", d};
          }};
}
Contestant InstallRunOf(const std::string& folder) {
  return {"install run", [=](const std::string& d) {
            return std::vector<std::string>{ORVELIN_EXTRACT_PAYLOAD, "--install", folder, d};
          }};
}

struct WholeRuns {
  double milliseconds = 0, cpuMilliseconds = 0;
  long peakKiB = 0;
};

// Each contestant in a process of its own, once in every round, all in turn: what the
// machine does meanwhile (writing back the files of the runs before, other programs)
// weighs on all of them alike. The medians, by label; a program that is missing or fails
// has none.
std::map<std::string, WholeRuns> Contest(Launcher& launcher, Scratch& scratch, const std::vector<Contestant>& programs,
                                         int runs) {
  std::map<std::string, std::vector<double>> wall, cpu;
  std::map<std::string, long> peak;
  std::map<std::string, bool> failed;
  for (int r = 0; r < runs; ++r)
    for (const Contestant& program : programs) {
      if (failed[program.Label]) continue;
      const std::string dest = scratch.Fresh();
      const ProcessRun run = launcher.Run(program.Command(dest));
      for (const char* place : {"", "-menu", "-bureau"}) DelDir(Utf8ToUtf16(dest + place));
      failed[program.Label] = !run.ok;
      wall[program.Label].push_back(run.milliseconds);
      cpu[program.Label].push_back(run.cpuMilliseconds);
      peak[program.Label] = std::max(peak[program.Label], run.peakKiB);
    }
  std::map<std::string, WholeRuns> results;
  for (const Contestant& program : programs)
    if (!failed[program.Label])
      results[program.Label] = {Median(wall[program.Label]), Median(cpu[program.Label]), peak[program.Label]};
  return results;
}

// A resource folder whose Resource_1 is an archive of about `megabytes` MB of
// incompressible files (64 MB at most each, so that large entries stream and smaller
// ones, 9 MB at most, are inflated whole), with the archive itself beside it.
std::string MakeLargePayload(Scratch& scratch, std::size_t megabytes, std::size_t& archiveSize) {
  const std::string folder = scratch.Path("growth-" + std::to_string(megabytes));
  fsys::MakeDir(Utf8ToUtf16(folder));
  ZipWriter writer;
  std::uint64_t state = 0x9E3779B97F4A7C15ull * (megabytes + 1);
  std::size_t left = megabytes * 1'000'000;
  static const std::size_t kSizes[] = {64'000'000, 3'000'000, 20'000'000, 500'000, 9'000'000};
  for (int i = 0; left > 0; ++i) {
    std::size_t size = std::min(left, kSizes[i % std::size(kSizes)]);
    // No whole entry larger than 9 MB at the end either: what is left goes to one
    // streamed entry, or to entries of 9 MB at most.
    if (left - size < ZipReader::kWholeEntryLimit + 1'000'000 && left > ZipReader::kWholeEntryLimit + 1'000'000)
      size = left;
    else if (left <= ZipReader::kWholeEntryLimit + 1'000'000)
      size = std::min<std::size_t>(left, 9'000'000);
    std::vector<std::uint8_t> data(size);
    for (std::size_t k = 0; k < size; k += 8) {  // xorshift64: incompressible
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      std::memcpy(&data[k], &state, std::min<std::size_t>(8, size - k));
    }
    writer.Add("Donnees/fichier" + std::to_string(i) + ".bin", {2024, 5, 17, 10, 30, 0, 0}, data);
    left -= size;
  }
  const std::vector<std::uint8_t> archive = writer.Finish();
  archiveSize = archive.size();
  std::ofstream(folder + ".zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  const std::string hex = BytesToHex(archive);
  std::ofstream(folder + "/RESOURCE_1", std::ios::binary).write(hex.data(), static_cast<std::streamsize>(hex.size()));
  return folder;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Options {
  std::string Folder = ORVELIN_PAYLOAD_DIR;
  int Runs = 5;
  std::vector<std::size_t> Growth = {100, 400};
};

// The command line; nothing when it is wrong.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options.Runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--growth") == 0 && i + 1 < argc) {
      options.Growth.clear();
      for (const char* p = argv[++i]; *p;) {
        char* end;
        const long mb = std::strtol(p, &end, 10);
        if (mb > 0) options.Growth.push_back(static_cast<std::size_t>(mb));
        p = *end ? end + 1 : end;
      }
    } else if (argv[i][0] != '-') {
      options.Folder = argv[i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The steps of ExtractPayload one by one, in this process: the decoding, and the
// extraction from an archive file.
struct Steps {
  std::vector<double> Decode, DecodeBlocks, Extract;
  std::size_t ArchiveSize = 0, Entries = 0;
  std::uint64_t Unpacked = 0;
};

Steps MeasureSteps(std::string_view line, Scratch& scratch, const std::string& archivePath, int runs) {
  Steps steps;
  std::vector<std::uint8_t> block(1024 * 1024);
  for (int r = 0; r < runs; ++r) {
    std::vector<std::uint8_t> archive;
    steps.Decode.push_back(TimeOnce([&] { archive = HexToBytes(line); }));
    steps.DecodeBlocks.push_back(TimeOnce([&] {
      for (std::size_t at = 0; at < line.size(); at += 2 * block.size())
        HexToBytesInto(line.substr(at, 2 * block.size()), block.data());
    }));
    steps.ArchiveSize = archive.size();
    if (r == 0) WriteBytesToFile(Utf8ToUtf16(archivePath), archive);  // for the extraction and the peers
    const std::string dest = scratch.Fresh();
    steps.Extract.push_back(TimeOnce([&] {
      ZipReader reader(Utf8ToUtf16(archivePath));
      reader.ExtractAll(Utf8ToUtf16(dest));
      reader.Close();
      steps.Entries = reader.Entries().size();
      steps.Unpacked = 0;
      for (const auto& e : reader.Entries()) steps.Unpacked += e.Size;
    }));
    DelDir(Utf8ToUtf16(dest));
  }
  return steps;
}

// The peers on the same archive, with the ratios.
void PrintPeers(const std::vector<Contestant>& peers, const std::map<std::string, WholeRuns>& results,
                double extractPayloadMs, double installMs) {
  std::printf("  %-44s %9s   %19s   %15s\n", "peer on the same archive", "time", "ExtractPayload/peer",
              "install run/peer");
  for (const Contestant& peer : peers) {
    const auto found = results.find(peer.Label);
    if (found == results.end()) {
      std::printf("  %-44s  not available\n", peer.Label.c_str());
      continue;
    }
    const double ms = found->second.milliseconds;
    std::printf("  %-44s %9.1f ms  %19.2f   %15.2f\n", peer.Label.c_str(), ms, extractPayloadMs / ms, installMs / ms);
  }
}

// Growth: ExtractPayload on larger archives of incompressible data.
struct Growth {
  long LargestPeakKiB = 0;
  std::optional<double> LargestRatio;  // of the largest archive, to bsdtar
  std::size_t LargestMegabytes = 0;
};

Growth MeasureGrowth(Launcher& launcher, Scratch& scratch, const Options& options, const Steps& steps,
                     const WholeRuns& whole, std::optional<double> bsdtarMs) {
  const int runs = std::min(options.Runs, 3);
  std::printf("\n  growth of ExtractPayload (incompressible data beyond the sample; median of %d runs)\n", runs);
  std::printf("  %-24s %14s %12s %10s %14s %12s\n", "archive", "bytes", "time", "MB/s", "peak memory", "bsdtar");
  const auto row = [](const std::string& label, std::size_t bytes, double ms, long peakKiB,
                      std::optional<double> peerMs) {
    std::printf("  %-24s %14zu %9.0f ms %10.0f %10.1f MiB", label.c_str(), bytes, ms, bytes / ms / 1e3,
                peakKiB / 1024.0);
    if (peerMs) std::printf(" %9.0f ms", *peerMs);
    std::printf("\n");
  };
  row("sample (Resource_1)", steps.ArchiveSize, whole.milliseconds, whole.peakKiB, bsdtarMs);
  Growth growth{whole.peakKiB, std::nullopt, 0};
  for (const std::size_t mb : options.Growth) {
    std::size_t size = 0;
    const std::string large = MakeLargePayload(scratch, mb, size);
    const Contestant bsdtar = Peers(large + ".zip")[1];
    const auto results = Contest(launcher, scratch, {ExtractPayloadOf(large), bsdtar}, runs);
    DelDir(Utf8ToUtf16(large));
    DelFile(Utf8ToUtf16(large + ".zip"));
    const auto run = results.find("ExtractPayload");
    if (run == results.end()) {
      std::printf("  %zu MB: ExtractPayload failed\n", mb);
      continue;
    }
    std::optional<double> largeBsdtarMs;
    if (const auto peer = results.find(bsdtar.Label); peer != results.end()) largeBsdtarMs = peer->second.milliseconds;
    row(std::to_string(mb) + " MB generated", size, run->second.milliseconds, run->second.peakKiB, largeBsdtarMs);
    growth.LargestPeakKiB = std::max(growth.LargestPeakKiB, run->second.peakKiB);
    if (mb >= growth.LargestMegabytes && largeBsdtarMs) {
      growth.LargestMegabytes = mb;
      growth.LargestRatio = run->second.milliseconds / *largeBsdtarMs;
    }
  }
  return growth;
}

void PrintTargets(double installMs, double extractPayloadMs, std::optional<double> bsdtar, double hexGBs,
                  double peakMiB, const Growth& growth) {
  std::printf("\n  targets:\n");
  if (bsdtar) {
    std::printf("    install run at most 0.70 x bsdtar:     %.2f  %s\n", installMs / *bsdtar,
                Verdict(installMs <= 0.7 * *bsdtar));
    std::printf("    ExtractPayload at most 0.60 x bsdtar:  %.2f  %s\n", extractPayloadMs / *bsdtar,
                Verdict(extractPayloadMs <= 0.6 * *bsdtar));
  } else {
    std::printf("    ratios to bsdtar: bsdtar not available\n");
  }
  if (growth.LargestRatio)
    std::printf("    %zu MB growth row at most 1.00 x bsdtar: %.2f  %s\n", growth.LargestMegabytes,
                *growth.LargestRatio, Verdict(*growth.LargestRatio <= 1.0));
  std::printf("    HexToBytes at 4 GB/s or more:          %.2f  %s\n", hexGBs, Verdict(hexGBs >= 4.0));
  std::printf("    peak memory at most 51 MiB:            %.1f  %s\n", peakMiB, Verdict(peakMiB <= 51.0));
  // Bounded whatever the payload: the four whole-entry buffers (one packed and one
  // unpacked for each of the two threads) and a few MiB besides.
  const long boundKiB = 4 * (ZipReader::kWholeEntryLimit / 1024) + 8 * 1024;
  std::printf("    peak memory bounded whatever the payload (at most %.0f MiB): largest %.1f MiB  %s\n",
              boundKiB / 1024.0, growth.LargestPeakKiB / 1024.0, Verdict(growth.LargestPeakKiB <= boundKiB));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--measure") == 0) return Launcher::Serve();
  Launcher launcher(argv[0]);  // before anything large is mapped or allocated here
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: payload_bench [RESOURCE_FOLDER] [--runs N] [--growth MB,MB,...]\n");
    return 2;
  }

  SetDataResourceFolder(Utf8ToUtf16(options->Folder));
  std::string_view hex;
  try {
    hex = ReadDataResource(u"Resource_1");
  } catch (const AppError& error) {
    std::fprintf(stderr, "%s: %s\n", options->Folder.c_str(), Utf16ToUtf8(error.Message()).c_str());
    return 2;
  }
  Scratch scratch;
  const std::string archivePath = scratch.Path("Prog.zip");
  const int runs = options->Runs;
  const Steps steps = MeasureSteps(FirstLine(hex), scratch, archivePath, runs);
  // The sample's archive for the peers: the one that the extraction above wrote.
  const std::vector<Contestant> peers = Peers(archivePath);
  std::vector<Contestant> programs = {ExtractPayloadOf(options->Folder), InstallRunOf(options->Folder)};
  programs.insert(programs.end(), peers.begin(), peers.end());
  const std::map<std::string, WholeRuns> results = Contest(launcher, scratch, programs, runs);
  if (!results.count("ExtractPayload") || !results.count("install run")) {
    std::fprintf(stderr, "ExtractPayload or the install run failed\n");
    return 1;
  }
  const WholeRuns* whole = &results.at("ExtractPayload");
  const WholeRuns* install = &results.at("install run");

  const double decodeMs = Median(steps.Decode), decodeBlocksMs = Median(steps.DecodeBlocks);
  const double wholeMs = whole->milliseconds, installMs = install->milliseconds;
  const double hexGBs = hex.size() / decodeBlocksMs / 1e6;
  std::printf(
      "Resource_1: hex text %zu bytes (memory-mapped), archive %zu bytes, %zu entries, %llu bytes "
      "unpacked; median of %d runs\n\n",
      hex.size(), steps.ArchiveSize, steps.Entries, static_cast<unsigned long long>(steps.Unpacked), runs);
  std::printf("  %-44s %9.1f ms  %5.2f GB/s of hex text\n", "HexToBytes, in blocks of 1 MiB", decodeBlocksMs, hexGBs);
  std::printf("  %-44s %9.1f ms  %5.2f GB/s of hex text\n", "HexToBytes, whole into a new array", decodeMs,
              hex.size() / decodeMs / 1e6);
  std::printf("  %-44s %9.1f ms\n", "extraction from an archive file (ZipReader)", Median(steps.Extract));
  std::printf("  %-44s %9.1f ms  (%.1f ms of processor time)\n", "ExtractPayload, whole (own process)", wholeMs,
              whole->cpuMilliseconds);
  std::printf("  %-44s %9.1f ms  (%.1f ms of processor time)\n\n", "install run of the program files (own process)",
              installMs, install->cpuMilliseconds);

  PrintPeers(peers, results, wholeMs, installMs);
  const double peakMiB = whole->peakKiB / 1024.0;
  std::printf("\n  peak memory of ExtractPayload: %.1f MiB; of the install run: %.1f MiB\n", peakMiB,
              install->peakKiB / 1024.0);
  std::optional<double> bsdtar;
  if (const auto found = results.find("bsdtar -xf"); found != results.end()) bsdtar = found->second.milliseconds;
  const Growth growth = MeasureGrowth(launcher, scratch, *options, steps, *whole, bsdtar);
  PrintTargets(installMs, wholeMs, bsdtar, hexGBs, peakMiB, growth);
  return 0;
}
