/*
 * Keeps one Services, built at the first call and shared by every caller.
 */
#include "shell/services.h"

namespace kh {

Services& services() {
  static Services s;
  return s;
}

}  // namespace kh
