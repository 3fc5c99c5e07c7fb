#include "import/earlier_result.h"

#include <array>
#include <optional>
#include <string>

#include "text/ansi.h"
#include "text/error.h"
#include "xml/element_reader.h"

namespace tvb {
namespace {

constexpr std::array<std::string_view, 6> kSlotValues{"X_ACTIVIDAD", "N_DIASEMANA",  "X_TRAMO",
                                                      "X_DEPCENTRO", "X_MATERIAOMC", "X_UNIDAD"};

// Whether `seq` is `prefix` followed by a decimal number.
bool IsNumbered(std::optional<std::string_view> seq, std::string_view prefix) {
  if (!seq || !seq->starts_with(prefix) || seq->size() == prefix.size()) return false;
  for (const char c : seq->substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The elements met, by their depth below the document: the root is 1, SALIDAS
// 2, a teacher list 3, its values and slot lists 4, a slot's values 5.
class ResultReader : public xml::ElementHandler {
 public:
  explicit ResultReader(const Path& path) : path_(path) {}

  xml::Content Start(std::string_view name, const xml::Attributes& attributes) override {
    ++depth_;
    // An element within a value node: its text is the value's.
    if (capture_) return xml::Content::kText;
    const xml::Content wanted = Wanted(name, attributes);
    if (capture_) capture_depth_ = depth_;
    if (wanted == xml::Content::kNothing) --depth_;  // passed over: it does not end here
    return wanted;
  }

  void Text(std::string_view text) override {
    if (!capture_) return;
    if (capture_->size() + text.size() > kLongestResultValue) {
      throw NotAResult("tiene un valor de más de " + std::to_string(kLongestResultValue) +
                       " bytes");
    }
    capture_->append(text);
  }

  void End() override {
    if (capture_) {
      if (depth_ == capture_depth_) capture_ = nullptr;
      --depth_;
      return;
    }
    switch (depth_) {
      case 2:
        outputs_ = false;
        break;
      case 3:
        if (teacher_) AddTeacher();
        teacher_ = false;
        break;
      case 4:
        if (slot_) {
          AddTeacher();
          slots_.AddSlot({Ansi(0), Ansi(1), Ansi(2), Ansi(3), Ansi(4), Ansi(5)});
        }
        slot_ = false;
        break;
    }
    --depth_;
  }

  ResultSlots Finish() {
    if (!status_) {
      throw NotAResult(
          "no tiene el bloque de estado ERROR dentro de SALIDAS, como lo escribe "
          "una importación");
    }
    return std::move(slots_);
  }

 private:
  // What is read of an element met at depth_ outside any value.
  xml::Content Wanted(std::string_view name, const xml::Attributes& attributes) {
    switch (depth_) {
      case 1:
        return xml::Content::kElements;
      case 2:
        outputs_ = !outputs_seen_ && name == "SALIDAS";
        if (!outputs_) break;
        outputs_seen_ = true;
        return xml::Content::kElements;
      case 3:
        if (name == "ERROR") status_ = true;
        teacher_ = name == "listasal" && IsNumbered(attributes.Find("seq"), "EMP_");
        if (!teacher_) break;
        employee_.clear();
        teacher_added_ = false;
        return xml::Content::kElements;
      case 4:
        slot_ = name == "listasal" && IsNumbered(attributes.Find("seq"), "TRAMO_");
        if (slot_) {
          for (std::string& value : values_) value.clear();
          return xml::Content::kElements;
        }
        if (name == "salida" && attributes.Find("dato") == "X_EMPLEADO") {
          capture_ = &employee_;
          employee_.clear();
          return xml::Content::kText;
        }
        break;
      case 5:
        if (name != "salida") break;
        if (const auto dato = attributes.Find("dato")) {
          for (std::size_t i = 0; i < kSlotValues.size(); ++i) {
            if (*dato != kSlotValues[i]) continue;
            capture_ = &values_[i];
            capture_->clear();
            return xml::Content::kText;
          }
        }
        break;
    }
    return xml::Content::kNothing;
  }

  Error NotAResult(const std::string& why) const {
    return Error("El documento " + ShowPath(path_) + " no es un resultado de importación: " + why +
                 ".");
  }
  // The teacher list met, once its employee key is known: at its first slot
  // list, or at its end.
  void AddTeacher() {
    if (teacher_added_) return;
    slots_.AddTeacher(Utf8ToAnsi(employee_));
    teacher_added_ = true;
  }
  std::string_view Ansi(std::size_t i) {
    ansi_[i] = Utf8ToAnsi(values_[i]);
    return ansi_[i];
  }

  const Path& path_;
  ResultSlots slots_;
  std::size_t depth_ = 0;
  bool outputs_seen_ = false, outputs_ = false, status_ = false;
  bool teacher_ = false, teacher_added_ = false, slot_ = false;
  std::string employee_;
  std::array<std::string, 6> values_, ansi_;
  std::string* capture_ = nullptr;  // the value whose text is being read
  std::size_t capture_depth_ = 0;
};

}  // namespace

ResultSlots ReadEarlierResult(FileSystem& fs, const Path& path) {
  ResultReader reader(path);
  xml::ReadElementsInPieces(fs, path, reader);
  return reader.Finish();
}

}  // namespace tvb
