#ifndef CNID_CLI_STREAM_ORDERED_PIPELINE_H_
#define CNID_CLI_STREAM_ORDERED_PIPELINE_H_

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace cnid::cli {

/// Runs jobs on worker threads and hands them back in the order they were made.
///
/// The calling thread fills a job (reads a chunk of input), a worker does it
/// (judges and formats the chunk), and the calling thread drains the finished
/// jobs in their order (writes the output). At most two jobs per worker are in
/// flight, and their buffers are reused, so memory stays the same however long
/// the input. With one worker, or an input of one job, the jobs run on the calling
/// thread.
template <typename Job>
class OrderedPipeline {
 public:
  /// `work(job, worker)`: `worker` (0 .. workers - 1) names the thread, for state
  /// that each keeps for itself.
  using Work = std::function<void(Job&, unsigned worker)>;

  OrderedPipeline(unsigned workers, Work work) : workers_(workers), work_(std::move(work)) {}

  /// The number of workers for this machine: one per core.
  static unsigned DefaultWorkers() { return std::max(1U, std::thread::hardware_concurrency()); }

  /// Until `fill(job)` returns false: fills, works and drains (`drain(job)`) every
  /// job. An exception from `fill`, `work` or `drain` stops the workers and leaves
  /// Run; the jobs after it are not drained, and Run may be called again.
  void Run(const std::function<bool(Job&)>& fill, const std::function<void(Job&)>& drain) {
    if (workers_ <= 1) {
      Job job;
      while (fill(job)) {
        work_(job, 0);
        drain(job);
      }
      return;
    }
    RunParallel(fill, drain);
  }

 private:
  struct Slot {
    Job job;
    bool done = false;
    std::exception_ptr error;
  };

  /// Stops and joins the workers however Run is left. The jobs that no worker
  /// took are dropped: left queued after an exception, they would be done on the
  /// next Run's fresh slots, before being filled.
  struct Crew {
    OrderedPipeline& pipeline;
    std::vector<std::thread> threads;
    ~Crew() {
      {
        const std::lock_guard lock(pipeline.mutex_);
        pipeline.stopping_ = true;
        pipeline.queue_.clear();
      }
      pipeline.wake_workers_.notify_all();
      for (std::thread& thread : threads) thread.join();
    }
  };

  void RunParallel(const std::function<bool(Job&)>& fill, const std::function<void(Job&)>& drain) {
    slots_ = std::vector<Slot>(2 * static_cast<size_t>(workers_));
    stopping_ = false;
    // An input of one job (one number, a short file) is done on the calling thread:
    // starting the workers would take longer than the job.
    if (!fill(slots_[0].job)) return;
    if (!fill(slots_[1].job)) {
      work_(slots_[0].job, 0);
      drain(slots_[0].job);
      return;
    }
    queue_.assign({0, 1});
    Crew crew{*this, {}};
    for (unsigned worker = 0; worker < workers_; ++worker) {
      crew.threads.emplace_back([this, worker] { WorkerLoop(worker); });
    }
    size_t head = 0;  // the oldest job in flight
    size_t tail = 2;  // the next job to fill
    bool input_done = false;
    for (;;) {
      while (!input_done && tail - head < slots_.size()) {
        Slot& slot = slots_[tail % slots_.size()];
        if (!fill(slot.job)) {
          input_done = true;
          break;
        }
        {
          const std::lock_guard lock(mutex_);
          slot.done = false;
          queue_.push_back(tail % slots_.size());
        }
        wake_workers_.notify_one();
        ++tail;
      }
      if (head == tail) return;
      Slot& oldest = slots_[head % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        job_done_.wait(lock, [&oldest] { return oldest.done; });
      }
      if (oldest.error) std::rethrow_exception(std::exchange(oldest.error, nullptr));
      drain(oldest.job);
      ++head;
    }
  }

  void WorkerLoop(unsigned worker) {
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        wake_workers_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        index = queue_.front();
        queue_.pop_front();
      }
      Slot& slot = slots_[index];
      try {
        work_(slot.job, worker);
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        slot.done = true;
      }
      job_done_.notify_all();
    }
  }

  unsigned workers_;
  Work work_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable wake_workers_;
  std::condition_variable job_done_;
  std::deque<size_t> queue_;
  bool stopping_ = false;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_ORDERED_PIPELINE_H_
