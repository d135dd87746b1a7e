// How far the install run has come, in bytes of work: the bytes of each entry unpacked
// into its staging folder, then a share for each entry for the changes that put the new
// files in place. The run's thread adds to it; the window's thread reads it to move the
// progress bar.
#pragma once
#include <atomic>
#include <cstdint>

class RunProgress {
public:
  void Start(std::uint64_t total) {
    total_ = total;
    done_ = 0;
  }
  void Add(std::uint64_t bytes) { done_ += bytes; }
  std::uint64_t Done() const { return done_; }
  std::uint64_t Total() const { return total_; }
  // 0 to 1000, never beyond.
  int Permille() const {
    const std::uint64_t total = total_, done = done_;
    return total == 0 ? 0 : static_cast<int>((done >= total ? total : done) * 1000 / total);
  }

private:
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> done_{0};
};

// The progress of the current run.
RunProgress& Progress();

// The work that installing this archive counts: its entries' bytes, and their share of
// the commit.
struct PayloadContent;
std::uint64_t WorkOf(const PayloadContent& content);
