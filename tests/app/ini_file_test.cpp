// The result code file: one value changes, every other byte stays.
#include "app/ini_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tvb::app {
namespace {

// One case of SetIniValue: the file's text before, the value set for Transformado in section
// Transformadores, and the whole text expected after.
struct IniCase {
  const char* name;
  std::string before;
  std::string value;
  std::string after;
};

// In "key added after the section's last line", the new key goes after Otro=5 and before the blank
// line that precedes [Z]. So blank lines between sections do not count as the section's last line.
// In "file without final line ending", the new section is preceded by the file's CRLF and its own
// line gets none.
const IniCase kIniCases[] = {
    {"new file", "", "1", "[Transformadores]\r\nTransformado=1\r\n"},
    {"value replaced, comments and CRLF kept",
     "; Vestrano\r\n[General]\r\nRuta=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
     "; last result\r\nTransformado=0\r\nOtro=5\r\n",
     "-1",
     "; Vestrano\r\n[General]\r\nRuta=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
     "; last result\r\nTransformado=-1\r\nOtro=5\r\n"},
    {"letter case and blanks around the sign kept", "[ TRANSFORMADORES ]\ntransformado =  0  \n",
     "1", "[ TRANSFORMADORES ]\ntransformado =  1\n"},
    {"key added after the section's last line", "[Transformadores]\r\nOtro=5\r\n\r\n[Z]\r\nA=1\r\n",
     "1", "[Transformadores]\r\nOtro=5\r\nTransformado=1\r\n\r\n[Z]\r\nA=1\r\n"},
    {"section added with the file's LF", "[A]\nx=1\n", "0",
     "[A]\nx=1\n[Transformadores]\nTransformado=0\n"},
    {"file without final line ending stays so", "[A]\r\nx=1", "1",
     "[A]\r\nx=1\r\n[Transformadores]\r\nTransformado=1"},
    {"same key in another section is not it", "[Otra]\r\nTransformado=7\r\n", "1",
     "[Otra]\r\nTransformado=7\r\n[Transformadores]\r\nTransformado=1\r\n"},
    {"commented-out key is not it", "[Transformadores]\r\n;Transformado=7\r\n", "1",
     "[Transformadores]\r\n;Transformado=7\r\nTransformado=1\r\n"},
    {"only the first of two sections counts",
     "[Transformadores]\r\nA=1\r\n[Transformadores]\r\nTransformado=0\r\n", "1",
     "[Transformadores]\r\nA=1\r\nTransformado=1\r\n[Transformadores]\r\nTransformado=0\r\n"},
    {"byte order mark before the first section",
     "\xEF\xBB\xBF[Transformadores]\r\nTransformado=0\r\n", "1",
     "\xEF\xBB\xBF[Transformadores]\r\nTransformado=1\r\n"},
    {"8-bit text elsewhere untouched",
     "[Aulas]\r\nNombre=Laboratorio de F\xEDsica\r\n[Transformadores]\r\nTransformado=1\r\n", "0",
     "[Aulas]\r\nNombre=Laboratorio de F\xEDsica\r\n[Transformadores]\r\nTransformado=0\r\n"},
};

// SetIniValue works on text alone, with no file. SCOPED_TRACE names the case in any failure.
TEST(IniFile, SetsTheValueAndKeepsEveryOtherByte) {
  for (const IniCase& c : kIniCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetIniValue(c.before, "Transformadores", "Transformado", c.value), c.after);
  }
}

TEST(IniFile, FindsTheFileWithoutRegardToLetterCase) {
  testing::TempDir dir;
  EXPECT_EQ(ProfileFileIn(RealFileSystem(), dir.path(), "Vestrano.ini"), dir / "Vestrano.ini");
  testing::WriteFile(dir / "VESTRANO.INI", "[Transformadores]\r\nTransformado=0\r\n");
  const Path found = ProfileFileIn(RealFileSystem(), dir.path(), "Vestrano.ini");
  // The same file, under whichever name the system gives it.
  EXPECT_TRUE(std::filesystem::equivalent(found, dir / "VESTRANO.INI")) << found;

  // The value is written into the found file itself. A count of one directory entry shows that no
  // second file under the requested case was created and no temporary file was left.
  WriteIniValue(RealFileSystem(), found, "Transformadores", "Transformado", "1");
  EXPECT_EQ(testing::ReadFile(found), "[Transformadores]\r\nTransformado=1\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The parent folder does not exist. The catch checks that the message names the file, then
// rethrows so EXPECT_THROW can see the Error type.
TEST(IniFile, UnwritableFileIsAnErrorNamingItAndChangesNothing) {
  testing::TempDir dir;
  EXPECT_THROW(
      {
        try {
          WriteIniValue(RealFileSystem(), dir / "falta" / "Vestrano.ini", "Transformadores",
                        "Transformado", "1");
        } catch (const Error& error) {
          EXPECT_NE(std::string(error.what()).find("Vestrano.ini"), std::string::npos)
              << error.what();
          throw;
        }
      },
      Error);
  // A failed write does not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "falta"));
}

}  // namespace
}  // namespace tvb::app
