// The record of the slots a result holds, kept beside it for the next import:
// read back as written, refused whole when damaged, trusted only while the
// result is the one it describes, and never a reason for an import to fail.
#include "import/slots_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "import/earlier_result.h"
#include "tests/import/slot_lines.h"
#include "tests/import/small_school.h"
#include "text/error.h"

namespace tvb {
namespace {

// Two teachers, the second with no slot, one value empty and one not ASCII.
ResultSlots TwoTeachers() {
  ResultSlots slots;
  slots.AddTeacher("E1");
  slots.AddSlot({"156", "1", "I1", "R\xF1", "S1", "G1"});
  slots.AddSlot({"156", "2", "I1", "", "S1", "G1"});
  slots.AddTeacher("E2");
  return slots;
}

constexpr Fingerprint kResult{1234, 0x0123456789ABCDEFULL};

// A record's body with its closing hash worked out again: for damage that the
// hash alone would catch.
std::string Sealed(std::string body) {
  const std::uint64_t hash = FingerprintOf(body).hash;
  char bytes[sizeof hash];
  std::memcpy(bytes, &hash, sizeof hash);
  return body.append(bytes, sizeof bytes);
}
std::string BodyOf(const std::string& record) { return record.substr(0, record.size() - 8); }

TEST(SlotsRecordTest, ReadBackAsWritten) {
  const ResultSlots slots = TwoTeachers();
  const std::string bytes = SlotsRecordBytes(slots, kResult);
  const std::optional<SlotsRecord> read = ParseSlotsRecord(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->result, kResult);
  EXPECT_EQ(testing::SlotLines(read->slots), testing::SlotLines(slots));
  EXPECT_EQ(SlotsRecordBytes(read->slots, read->result), bytes);
  EXPECT_TRUE(ParseSlotsRecord(SlotsRecordBytes(ResultSlots(), kResult)));
}

TEST(SlotsRecordTest, ADamagedRecordIsRefusedWhole) {
  const std::string bytes = SlotsRecordBytes(TwoTeachers(), kResult);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(ParseSlotsRecord(bytes.substr(0, size))) << "cut to " << size << " bytes";
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    EXPECT_FALSE(ParseSlotsRecord(changed)) << "byte " << at << " changed";
  }

  // Damage that comes with a hash of its own: the layout is checked too.
  const std::string body = BodyOf(bytes);
  const std::size_t counts = std::string_view("TVB sesiones 1\n").size() + 16;
  const std::size_t texts = counts + 12;
  const auto with_u32 = [&](std::size_t at, std::uint32_t value) {
    std::string changed = body;
    std::memcpy(changed.data() + at, &value, sizeof value);
    return Sealed(changed);
  };
  const std::size_t last_code = body.size() - 4;
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"a text count beyond the bytes", with_u32(counts, 1u << 30)},
      {"a teacher count beyond the bytes", with_u32(counts + 4, 0xFFFFFFFFu)},
      {"a slot count beyond the bytes", with_u32(counts + 8, 0xFFFFFFFFu)},
      {"one slot fewer than the teachers hold", with_u32(counts + 8, 1)},
      {"a code beyond the texts", with_u32(last_code, 99)},
      {"bytes left over", Sealed(body + "x")},
      {"another heading", Sealed("TVB sesiones 2\n" + body.substr(15))},
  };
  ASSERT_EQ(body.substr(texts, 2), std::string("\x02\x00", 2)) << "the first text, E1";
  for (const auto& c : cases) EXPECT_FALSE(ParseSlotsRecord(c.record)) << c.what;

  // A text named twice would give two codes to one text.
  std::string twice = body;
  twice.replace(twice.find("G1"), 2, "E1");
  EXPECT_FALSE(ParseSlotsRecord(Sealed(twice)));
}

class SlotsRecordImportTest : public testing::SmallSchoolTest {
 protected:
  std::filesystem::path Result() const { return docs_ / "ResultadoTovirahorario.xml"; }
  std::filesystem::path Record() const { return docs_ / "ResultadoTovirahorario.sesiones"; }
  std::filesystem::path Page() const { return docs_ / "ResultadoTovirahorario.html"; }
};

// Each import leaves the record of what it wrote, and the next one takes the
// earlier slots from it while the result is the one it describes.
TEST_F(SlotsRecordImportTest, TheNextImportTakesTheEarlierSlotsFromTheRecord) {
  Soluc(testing::kClean);
  Import();
  const std::optional<ResultSlots> kept = ReadSlotsRecord(RealFileSystem(), Result());
  ASSERT_TRUE(kept);
  EXPECT_EQ(testing::SlotLines(*kept),
            testing::SlotLines(ReadEarlierResult(RealFileSystem(), Result())));

  // A record that says JPG had a class more than the result shows: trusted, as
  // it describes the result as it is.
  ResultSlots said = *kept;
  said.AddSlot({"156", "2", "I2", "R2", "S2", "G2"});
  testing::WriteFile(Record(),
                     SlotsRecordBytes(said, FingerprintOfFile(RealFileSystem(), Result())));
  EXPECT_EQ(Import().changes.removed, 1u);

  // That import wrote a record of its own; the result changed by hand is read
  // itself, whatever the record says.
  std::string result = testing::ReadFile(Result());
  result.replace(result.find(">S1<"), 4, ">S9<");
  testing::WriteFile(Result(), result);
  const ImportReport after_edit = Import();
  EXPECT_EQ(after_edit.changes.earlier, ResultChanges::Earlier::kCompared);
  EXPECT_EQ(after_edit.changes.added, 1u);
  EXPECT_EQ(after_edit.changes.removed, 1u);
}

// The record goes in place with the result and the page, or none of them does.
TEST_F(SlotsRecordImportTest, ARecordThatCannotBePutInPlaceFailsTheRunAndChangesNothing) {
  Soluc(testing::kClean);
  Import();
  const std::string result = testing::ReadFile(Result()), page = testing::ReadFile(Page());
  std::filesystem::remove(Record());
  std::filesystem::create_directory(Record());  // in the way of the record
  Soluc(testing::With(testing::kClean, {{"JPG", "2", "2", "LENG", "1B", "A2"}}));
  try {
    Import();
    ADD_FAILURE() << "the import went on";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(ShowPath(Record())), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(testing::ReadFile(Result()), result);
  EXPECT_EQ(testing::ReadFile(Page()), page);
  EXPECT_TRUE(std::filesystem::is_directory(Record()));
}

TEST_F(SlotsRecordImportTest, ADryRunWritesNoRecord) {
  Soluc(testing::kClean);
  DryRun();
  EXPECT_FALSE(std::filesystem::exists(Record()));
}

}  // namespace
}  // namespace tvb
