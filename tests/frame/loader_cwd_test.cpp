// Loading the library while the working directory cannot be read: the host survives the load, and
// the failure is reported (service message 1 with the library's path) when the OpenCL loader is
// first used. This program does not link the library; it opens it after removing its directory.
#include <qorv_core_test.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(LoaderCwd, UnreadableDirectoryIsReportedNotFatal) {
  char dir[] = "/tmp/qorv_frame_cwd_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  ASSERT_EQ(rmdir(dir), 0);
  char probe[64];
  ASSERT_EQ(getcwd(probe, sizeof probe), nullptr);

  qorv_core_test_clear_recorded_exits();
  ::testing::internal::CaptureStderr();
  void* library = dlopen(QORV_TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(err, "");
  EXPECT_EQ(qorv_core_test_recorded_exits(1, nullptr) + qorv_core_test_recorded_exits(0, nullptr), 0);

  auto load = reinterpret_cast<int (*)()>(dlsym(library, "qorv_cl_load_lib"));
  ASSERT_NE(load, nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load(), 0);  // the directory record plays no part in the search
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(QORV_TEST_LIBRARY), std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // reported once
  EXPECT_EQ(qorv_core_test_recorded_exits(1, nullptr) + qorv_core_test_recorded_exits(0, nullptr), 0);
}

}  // namespace
