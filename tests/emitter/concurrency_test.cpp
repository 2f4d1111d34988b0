// First generation from several threads at once: every thread finishes a kernel (the scoreboard pass
// reads its process-wide setting on first use) and packages it, and all get the same bytes. The
// ThreadSanitizer build runs this program to show the shared setting is read without a race.
#include <qorv/emitter/generator.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::DataType;
using vemit::GRF;

namespace {

std::vector<unsigned char> generate() {
  vemit::ELFCodeGenerator g;
  auto& in = g.interface;
  in.kernelName = "concurrent";
  in.simd = 1;
  in.localIDDimensions = 1;
  in.newArgument("A", DataType::uq, vemit::ExternalArgumentType::GlobalPointer);
  in.newArgument("x", DataType::df);
  in.finalize();
  g.prologue();
  const auto one = vemit::InstructionModifier::exec(1);
  for (int k = 0; k < 4; ++k) {
    g.opSend(vemit::Opcode::send, one, vemit::SharedFunction::ugm, GRF(10 + 2 * k), GRF(2), g.null, -1, 0xF,
             (2u << 25) | (2u << 20));
    g.mad(one, GRF(30 + k).df(0), GRF(10 + 2 * k).df(0), GRF(10 + 2 * k).df(1), in.getArgument("x"));
  }
  g.endThread(GRF(100));
  return g.getBinary(g.getCode());
}

TEST(EmitterConcurrency, FirstGenerationFromSeveralThreads) {
  constexpr int threads = 8;
  std::vector<std::vector<unsigned char>> results(threads);
  std::atomic<int> ready{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < threads) std::this_thread::yield();
      results[t] = generate();
    });
  for (auto& th : pool) th.join();
  ASSERT_FALSE(results[0].empty());
  for (int t = 1; t < threads; ++t) EXPECT_EQ(results[t], results[0]) << t;
}

}  // namespace
