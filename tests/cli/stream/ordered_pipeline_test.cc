#include "cli/stream/ordered_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

/// A chunk of work: its place in the input and what a worker made of it.
struct Job {
  int index = -1;
  uint64_t result = 0;
  unsigned worker = 0;
};

/// Work whose length varies from job to job (every fifth is long), so that
/// later jobs often finish before earlier ones on other workers.
uint64_t Churn(int index) {
  const int rounds = index % 5 == 0 ? 200000 : 100;
  uint64_t value = static_cast<uint64_t>(index);
  for (int i = 0; i < rounds; ++i) value = value * 6364136223846793005ULL + 1442695040888963407ULL;
  return value;
}

/// What a run saw from the calling thread's side.
struct Seen {
  std::vector<int> drained;
  std::set<const Job*> buffers;
  int most_in_flight = 0;
};

/// Runs `jobs` jobs on `workers` workers into `run`; `throw_at` names a job
/// whose work throws (-1: none).
void RunJobs(unsigned workers, int jobs, Seen& run, int throw_at = -1) {
  int filled = 0;
  OrderedPipeline<Job> pipeline(workers, [throw_at](Job& job, unsigned worker) {
    if (job.index == throw_at) throw std::runtime_error("job " + std::to_string(job.index));
    job.result = Churn(job.index);
    job.worker = worker;
  });
  pipeline.Run(
      [&](Job& job) {
        if (filled == jobs) return false;
        job.index = filled++;
        run.buffers.insert(&job);
        run.most_in_flight =
            std::max(run.most_in_flight, filled - static_cast<int>(run.drained.size()));
        return true;
      },
      [&](Job& job) {
        EXPECT_EQ(job.result, Churn(job.index)) << "job " << job.index;
        EXPECT_LT(job.worker, workers);
        run.drained.push_back(job.index);
      });
}

std::vector<int> FirstIndices(int count) {
  std::vector<int> indices(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) indices[static_cast<size_t>(i)] = i;
  return indices;
}

TEST(OrderedPipeline, DrainsEveryJobOnceInTheOrderOfFilling) {
  for (const unsigned workers : {1U, 2U, 3U, 8U}) {
    SCOPED_TRACE(workers);
    Seen run;
    RunJobs(workers, 500, run);
    EXPECT_EQ(run.drained, FirstIndices(500));
    // At most two jobs a worker in flight, in buffers that are used again.
    EXPECT_LE(run.most_in_flight, static_cast<int>(2 * workers));
    EXPECT_LE(run.buffers.size(), 2 * workers);
  }
}

TEST(OrderedPipeline, NoInputDrainsNothing) {
  for (const unsigned workers : {1U, 4U}) {
    Seen run;
    RunJobs(workers, 0, run);
    EXPECT_TRUE(run.drained.empty());
  }
}

TEST(OrderedPipeline, OneWorkerWorksOnTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> threads;
  int filled = 0;
  OrderedPipeline<Job> pipeline(
      1, [&threads](Job&, unsigned) { threads.push_back(std::this_thread::get_id()); });
  pipeline.Run([&filled](Job&) { return filled++ < 3; }, [](Job&) {});
  EXPECT_EQ(threads, std::vector<std::thread::id>(3, caller));
}

// One job (a file of one number) starts no worker; two or more are shared out.
TEST(OrderedPipeline, OneJobWorksOnTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const unsigned workers : {2U, 4U}) {
    for (const int jobs : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << jobs << " jobs");
      std::mutex mutex;
      std::set<std::thread::id> threads;
      int filled = 0;
      std::vector<int> drained;
      OrderedPipeline<Job> pipeline(workers, [&](Job&, unsigned) {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
      pipeline.Run(
          [&](Job& job) {
            if (filled == jobs) return false;
            job.index = filled++;
            return true;
          },
          [&drained](Job& job) { drained.push_back(job.index); });
      EXPECT_EQ(drained, FirstIndices(jobs));
      EXPECT_EQ(threads.count(caller), jobs == 1 ? 1U : 0U);
    }
  }
}

TEST(OrderedPipeline, AnExceptionInAJobReachesTheCallerAfterTheJobsBeforeIt) {
  for (const unsigned workers : {1U, 2U, 8U}) {
    SCOPED_TRACE(workers);
    Seen run;
    try {
      RunJobs(workers, 500, run, /*throw_at=*/137);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "job 137");
    }
    EXPECT_EQ(run.drained, FirstIndices(137));
  }
}

TEST(OrderedPipeline, AnExceptionInFillingOrDrainingLeavesRun) {
  for (const unsigned workers : {1U, 4U}) {
    SCOPED_TRACE(workers);
    int filled = 0;
    EXPECT_THROW(OrderedPipeline<Job>(workers, [](Job&, unsigned) {})
                     .Run(
                         [&filled](Job& job) {
                           if (filled == 50) throw std::invalid_argument("fill");
                           job.index = filled++;
                           return true;
                         },
                         [](Job&) {}),
                 std::invalid_argument);
    std::vector<int> drained;
    filled = 0;
    EXPECT_THROW(OrderedPipeline<Job>(workers, [](Job&, unsigned) {})
                     .Run(
                         [&filled](Job& job) {
                           job.index = filled++;
                           return true;
                         },
                         [&drained](Job& job) {
                           if (job.index == 20) throw std::out_of_range("drain");
                           drained.push_back(job.index);
                         }),
                 std::out_of_range);
    EXPECT_EQ(drained, FirstIndices(20));
  }
}

// A pipeline whose filling failed just after handing out a job, most often before
// a worker took it, runs again with the new jobs alone: no job left over from the
// failed run is done on a slot of the new one.
TEST(OrderedPipeline, RunsAgainAfterAnExceptionWithOnlyTheNewJobs) {
  for (const unsigned workers : {2U, 4U}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::vector<int> worked;
    OrderedPipeline<Job> pipeline(workers, [&](Job& job, unsigned) {
      const std::lock_guard lock(mutex);
      worked.push_back(job.index);
    });
    for (int round = 0; round < 20; ++round) {
      int filled = 0;
      EXPECT_THROW(pipeline.Run(
                       [&filled](Job& job) {
                         if (filled == 1) throw std::invalid_argument("fill");
                         job.index = filled++;
                         return true;
                       },
                       [](Job&) {}),
                   std::invalid_argument);
      worked.clear();
      filled = 0;
      std::vector<int> drained;
      pipeline.Run(
          [&filled](Job& job) {
            if (filled == 40) return false;
            job.index = filled++;
            return true;
          },
          [&drained](Job& job) { drained.push_back(job.index); });
      std::sort(worked.begin(), worked.end());
      ASSERT_EQ(worked, FirstIndices(40)) << "round " << round;
      ASSERT_EQ(drained, FirstIndices(40)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace cnid::cli
