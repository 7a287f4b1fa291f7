#include "runtime/report/evidence/evidence_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/document.h"
#include "tests/runtime/report/temp_folder.h"

namespace oxu {
namespace {

using testing::TempFolder;

struct Note {
  std::string text;
};

using NoteWriter = OxuEvidenceWriter<Note>;

std::string WriteText(const Note& note) { return note.text; }

std::shared_ptr<const Note> MakeNote(std::string text) { return std::make_shared<const Note>(Note{std::move(text)}); }

// A serializer that holds the worker inside the first snapshot until released.
class Gate {
 public:
  NoteWriter::Serializer Serializer() {
    return [this](const Note& note) {
      if (!entered_.exchange(true)) {
        enteredPromise_.set_value();
        release_.wait();
      }
      return note.text;
    };
  }
  void WaitEntered() { enteredPromise_.get_future().wait(); }
  void Release() { releasePromise_.set_value(); }

 private:
  std::atomic<bool> entered_{false};
  std::promise<void> enteredPromise_;
  std::promise<void> releasePromise_;
  std::shared_future<void> release_ = releasePromise_.get_future().share();
};

constexpr int kWait = 5000;

TEST(EvidenceWriter, SnapshotsOfferedWhileBusyKeepOnlyTheNewest) {
  TempFolder folder;
  Gate gate;
  NoteWriter writer(folder.File("evidence.json"), gate.Serializer());
  ASSERT_TRUE(writer.Enqueue(MakeNote("one"), "run", "running", false, 0.5));
  gate.WaitEntered();
  ASSERT_TRUE(writer.Enqueue(MakeNote("two"), "run", "running", false, 0.5));
  ASSERT_TRUE(writer.Enqueue(MakeNote("three"), "run", "calibrating", false, 0.75));
  EXPECT_FALSE(writer.Flush(0)) << "busy: Flush(0) must return at once with false";
  gate.Release();
  ASSERT_TRUE(writer.Flush(kWait));

  const auto status = writer.Current();
  EXPECT_EQ(status.requested, 3);
  EXPECT_EQ(status.superseded, 1);
  EXPECT_EQ(status.completed, 2);
  EXPECT_EQ(status.lastSequence, 3);
  EXPECT_EQ(status.state, "calibrating");
  EXPECT_EQ(status.snapshotMilliseconds, 0.75);
  EXPECT_EQ(status.bytes, 5);
  EXPECT_FALSE(status.readBackMatched) << "non-terminal writes are not read back";
  EXPECT_EQ(TempFolder::Read(folder.File("evidence.json")), "three");
  EXPECT_FALSE(std::filesystem::exists(folder.File("evidence.json.pending")));
}

TEST(EvidenceWriter, TerminalSnapshotClosesTheWriterAndIsVerified) {
  struct Case {
    const char* name;
    bool disposeAtOnce;
  };
  for (const Case& c : {Case{"flushed", false}, Case{"disposed right after the terminal enqueue", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("evidence.json");
    NoteWriter writer(path, WriteText);
    ASSERT_TRUE(writer.Enqueue(MakeNote("last"), "run", "finished", true, 1));
    EXPECT_FALSE(writer.Enqueue(MakeNote("late"), "run", "running", false, 1));
    if (c.disposeAtOnce) {
      writer.Dispose();
    } else {
      ASSERT_TRUE(writer.Flush(kWait));
    }
    const auto status = writer.Current();
    EXPECT_EQ(status.requested, 1) << "a refused snapshot changes nothing";
    EXPECT_TRUE(status.terminalRequested);
    EXPECT_TRUE(status.terminalCompleted);
    EXPECT_TRUE(status.readBackMatched);
    EXPECT_EQ(TempFolder::Read(path), "last");
    EXPECT_FALSE(writer.Enqueue(MakeNote("after"), "run", "finished", true, 1));
  }
}

TEST(EvidenceWriter, DisposedWriterRefusesSnapshots) {
  TempFolder folder;
  NoteWriter writer(folder.File("evidence.json"), WriteText);
  writer.Dispose();
  EXPECT_FALSE(writer.Enqueue(MakeNote("x"), "run", "running", false, 0));
  EXPECT_EQ(writer.Current().requested, 0);
  EXPECT_TRUE(writer.Flush(0));
}

TEST(EvidenceWriter, NewestWriterOfAPathOwnsIt) {
  TempFolder folder;
  const std::string path = folder.File("shared/evidence.json");
  NoteWriter first(path, WriteText);
  ASSERT_TRUE(first.Enqueue(MakeNote("first-1"), "run-a", "running", false, 0));
  ASSERT_TRUE(first.Flush(kWait));

  // The same file named another way: equal once made absolute.
  NoteWriter second(folder.File("shared/./../shared/evidence.json"), WriteText);
  EXPECT_EQ(second.Path(), first.Path());
  EXPECT_GT(second.Generation(), first.Generation());
  ASSERT_TRUE(second.Enqueue(MakeNote("second-1"), "run-b", "running", false, 0));
  ASSERT_TRUE(second.Flush(kWait));
  ASSERT_TRUE(first.Enqueue(MakeNote("first-2"), "run-a", "running", false, 0));
  ASSERT_TRUE(first.Flush(kWait));

  const auto firstStatus = first.Current();
  EXPECT_TRUE(firstStatus.supersededByNewRun);
  EXPECT_EQ(firstStatus.superseded, 1);
  EXPECT_EQ(firstStatus.completed, 1);
  EXPECT_EQ(firstStatus.lastSequence, 1);
  EXPECT_EQ(TempFolder::Read(path), "second-1");
  const auto sidecar = json::ParseDocument(TempFolder::Read(path + ".writer.json"));
  EXPECT_EQ(sidecar["runId"], "run-b") << "the superseded writer writes no sidecar either";
  EXPECT_FALSE(second.Current().supersededByNewRun);
}

TEST(EvidenceWriter, FailedWritesAreRetriedCountedAndReported) {
  struct Case {
    const char* name;
    void (*prepare)(const TempFolder&);
    const char* destination;
    bool sidecarWritable;
  };
  const Case cases[] = {
      {"parent is a regular file",
       [](const TempFolder& f) { std::ofstream(f.File("blocker")) << "x"; },
       "blocker/evidence.json", false},
      {"destination is a folder",
       [](const TempFolder& f) { std::filesystem::create_directories(f.File("evidence.json/inner")); },
       "evidence.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.prepare(folder);
    const std::string path = folder.File(c.destination);
    NoteWriter writer(path, WriteText);
    const auto offered = std::chrono::steady_clock::now();
    ASSERT_TRUE(writer.Enqueue(MakeNote("text"), "run", "running", false, 0));
    EXPECT_FALSE(writer.Flush(kWait)) << "idle, but the last outcome is an error";
    EXPECT_GE(std::chrono::steady_clock::now() - offered, std::chrono::milliseconds(30))
        << "the attempts are 10 ms and then 20 ms apart";

    const auto status = writer.Current();
    EXPECT_EQ(status.failures, 3);
    EXPECT_EQ(status.retryAttempts, 2);
    EXPECT_EQ(status.completed, 0);
    EXPECT_EQ(status.runId, "run");
    EXPECT_EQ(status.state, "running");
    EXPECT_EQ(status.error.rfind("IOException: ", 0), 0u) << status.error;
    if (c.sidecarWritable) {
      EXPECT_EQ(status.sidecarFailures, 0);
      const auto sidecar = json::ParseDocument(TempFolder::Read(path + ".writer.json"));
      EXPECT_EQ(sidecar["error"], status.error);
      EXPECT_EQ(sidecar["failures"], 3);
      EXPECT_TRUE(std::filesystem::is_directory(path)) << "the destination is left as it was";
    } else {
      EXPECT_EQ(status.sidecarFailures, 3);
      EXPECT_EQ(status.sidecarError.rfind("IOException: ", 0), 0u) << status.sidecarError;
    }
  }
}

TEST(EvidenceWriter, NextSnapshotAfterAFailureIsTriedAfresh) {
  TempFolder folder;
  std::ofstream(folder.File("blocker")) << "x";
  const std::string path = folder.File("blocker/evidence.json");
  NoteWriter writer(path, WriteText);
  ASSERT_TRUE(writer.Enqueue(MakeNote("lost"), "run", "running", false, 0));
  EXPECT_FALSE(writer.Flush(kWait));
  std::filesystem::remove(folder.File("blocker"));  // the missing folder is created on the next write

  ASSERT_TRUE(writer.Enqueue(MakeNote("kept"), "run", "running", false, 0));
  ASSERT_TRUE(writer.Flush(kWait));
  const auto status = writer.Current();
  EXPECT_EQ(status.completed, 1);
  EXPECT_EQ(status.lastSequence, 2);
  EXPECT_EQ(status.error, "");
  EXPECT_EQ(status.sidecarError, "");
  EXPECT_EQ(TempFolder::Read(path), "kept");
}

TEST(EvidenceWriter, SerializerErrorsCarryTheirTypeName) {
  TempFolder folder;
  NoteWriter writer(folder.File("evidence.json"),
                    [](const Note&) -> std::string { throw engine::FormatException("NON_FINITE:x"); });
  ASSERT_TRUE(writer.Enqueue(MakeNote("x"), "run", "running", false, 0));
  EXPECT_FALSE(writer.Flush(kWait));
  EXPECT_EQ(writer.Current().error, "FormatException: NON_FINITE:x");
  EXPECT_FALSE(std::filesystem::exists(folder.File("evidence.json")));
}

TEST(EvidenceWriter, SidecarHoldsTheStatusInDeclaredKeyOrder) {
  TempFolder folder;
  const std::string path = folder.File("evidence.json");
  NoteWriter writer(path, WriteText);
  ASSERT_TRUE(writer.Enqueue(MakeNote("{}"), "run-7", "finished", true, 2.5));
  ASSERT_TRUE(writer.Flush(kWait));

  const auto sidecar = json::ParseDocument(TempFolder::Read(path + ".writer.json"));
  std::vector<std::string> keys;
  for (const auto& item : sidecar.items()) keys.push_back(item.key());
  const std::vector<std::string> expected = {
      "requested", "completed", "superseded", "failures", "retryAttempts", "sidecarFailures", "lastSequence",
      "terminalRequested", "terminalCompleted", "readBackMatched", "supersededByNewRun", "snapshotMilliseconds",
      "serializationMilliseconds", "writeMilliseconds", "verificationMilliseconds", "bytes", "runId", "state",
      "error", "sidecarError"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(sidecar["completed"], 1);
  EXPECT_EQ(sidecar["terminalCompleted"], true);
  EXPECT_EQ(sidecar["snapshotMilliseconds"], 2.5);
  EXPECT_EQ(sidecar["runId"], "run-7");
  const std::string text = TempFolder::Read(path + ".writer.json");
  EXPECT_EQ(text.find('\n'), std::string::npos) << "compact JSON";
}

std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name = TempFolder::Read((task.path() / "comm").string());
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(name);
  }
  return names;
}

TEST(EvidenceWriter, WritesOnItsOwnNamedThread) {
  TempFolder folder;
  Gate gate;
  NoteWriter writer(folder.File("evidence.json"), gate.Serializer());
  ASSERT_TRUE(writer.Enqueue(MakeNote("x"), "run", "running", false, 0));
  gate.WaitEntered();
  const auto names = ThreadNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Oxu evidence wr"), names.end())
      << "the platform keeps the first 15 characters of \"Oxu evidence writer\"";
  gate.Release();
}

TEST(EvidenceWriter, DisposeDoesNotWaitForAWriteThatHangs) {
  TempFolder folder;
  const std::string path = folder.File("evidence.json");
  auto gate = std::make_shared<Gate>();
  auto serializer = gate->Serializer();
  {
    NoteWriter writer(path, [gate, serializer](const Note& note) { return serializer(note); });
    ASSERT_TRUE(writer.Enqueue(MakeNote("slow"), "run", "finished", true, 0));
    gate->WaitEntered();
    writer.Dispose();  // gives up after its bounded wait; the writer object then goes away
    EXPECT_FALSE(writer.Enqueue(MakeNote("late"), "run", "running", false, 0));
  }
  // The abandoned write still completes safely on its own thread.
  gate->Release();
  for (int i = 0; i < 500 && !std::filesystem::exists(path + ".writer.json"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(TempFolder::Read(path), "slow");
}

TEST(EvidenceWriter, MisuseThrows) {
  EXPECT_THROW(NoteWriter("", WriteText), engine::ArgumentException);
  TempFolder folder;
  NoteWriter writer(folder.File("evidence.json"), WriteText);
  EXPECT_THROW(writer.Enqueue(nullptr, "run", "running", false, 0), engine::ArgumentNullException);
  EXPECT_EQ(writer.Current().requested, 0);
}

}  // namespace
}  // namespace oxu
