#pragma once
// Ownership of GLib values for the code built on GLib (platform/linux, shell/gtk): each
// owner holds one reference or one allocation and gives it back when it goes, so no
// path, early return or exception leaks one or releases one twice.
#include <glib-object.h>

#include <memory>
#include <string>

namespace platform::glib {

template <class T>
struct ObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};

// Owns one reference of a GObject: what a *_new() call or a "transfer full" getter gives.
template <class T>
using Object = std::unique_ptr<T, ObjectUnref<T>>;

// Takes a reference of its own to an object the caller only borrows ("transfer none").
template <class T>
Object<T> add_ref(T* object) {
  return Object<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using Bytes = std::unique_ptr<GBytes, BytesUnref>;

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
// Owns one reference of a GVariant (sink a floating one with g_variant_ref_sink first).
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct Free {
  void operator()(void* memory) const { g_free(memory); }
};
// A text GLib allocated (g_strdup, *_to_string) and the caller frees.
using String = std::unique_ptr<char, Free>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Lets a GLib call fill in an owner through its GError** (or other T**) parameter:
//   glib::ErrorPtr error;  g_file_get_contents(path, &text, &size, glib::out(error));
// The owner takes what was filled in once the call's full expression ends.
template <class Owner>
class OutParameter {
 public:
  using Raw = typename Owner::pointer;
  explicit OutParameter(Owner& owner) : owner_(owner) {}
  ~OutParameter() { owner_.reset(raw_); }
  OutParameter(const OutParameter&) = delete;
  OutParameter& operator=(const OutParameter&) = delete;
  operator Raw*() { return &raw_; }

 private:
  Owner& owner_;
  Raw raw_ = nullptr;
};

template <class Owner>
OutParameter<Owner> out(Owner& owner) {
  return OutParameter<Owner>(owner);
}

// The message of a GError, or `otherwise` when there is none.
inline std::string message_or(const ErrorPtr& error, const char* otherwise) {
  return error ? error->message : otherwise;
}

}  // namespace platform::glib
