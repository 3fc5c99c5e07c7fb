/*
 * Builds the shared error text for a parent handle that names no window, giving the handle in
 * hexadecimal.
 */
#include "app/main_form_view.h"

namespace tvb::app {

Error NoSuchWindowError(std::uintptr_t parent) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The do-while writes "0" for zero, and prepending each digit turns 255 into "FF".
  do {
    hex.insert(hex.begin(), kDigits[parent % 16]);
    parent /= 16;
  } while (parent != 0);
  return Error("No existe la ventana " + hex +
               " en la que debía abrirse; la herramienta sigue en una ventana propia");
}

}  // namespace tvb::app
