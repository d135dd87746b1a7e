// How far the install run has come, in bytes of work: each archive's bytes once decoded
// into its temporary file, then the bytes of each entry unpacked. The run's thread adds
// to it; the window's thread reads it to move the progress bar.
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

// The work that installing this archive counts: its bytes, then those of its entries.
struct PayloadContent;
std::uint64_t WorkOf(const PayloadContent& content);
