/* A pointer for tests under a wlroots compositor (headless sway): a headless seat has no
 * pointer device, so clients never see the pointer move unless a virtual one is made.
 *
 * Connects to $WAYLAND_DISPLAY, creates one virtual pointer on the first seat (mapped onto
 * the output named by the first argument when one is given, so that absolute motion spans
 * that output alone rather than the whole layout) and prints "ready". Then it reads one
 * command a line from standard input and answers each with "ok" once the compositor has
 * handled it (or with "error TEXT"), so a test can await every step:
 *
 *   move X Y W H    absolute motion to (X, Y) of a W x H frame (the layout's logical size)
 *   motion DX DY    relative motion, in logical pixels
 *   down [BUTTON]   press a button (a Linux event code; BTN_LEFT, 0x110, by default)
 *   up [BUTTON]     release it
 *   click [BUTTON]  press and release, as two frames
 *   outputs         "ok" and the names of the outputs the compositor offers now
 *
 * Ends at the end of its input. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "virtual-pointer-client-protocol.h"

enum { button_left = 0x110 };

enum { max_outputs = 16 };

struct output {
  struct wl_output *output;
  uint32_t global;  /* its name in the registry, by which its removal is announced */
  char name[64];  /* from wl_output version 4; empty before it */
};

struct client {
  struct wl_display *display;
  struct wl_seat *seat;
  struct output outputs[max_outputs];
  int output_count;
  struct zwlr_virtual_pointer_manager_v1 *manager;
  struct zwlr_virtual_pointer_v1 *pointer;
};

static void on_output_geometry(void *data, struct wl_output *output, int32_t x, int32_t y, int32_t width_mm,
                               int32_t height_mm, int32_t subpixel, const char *make, const char *model,
                               int32_t transform) {
  (void)data, (void)output, (void)x, (void)y, (void)width_mm, (void)height_mm, (void)subpixel, (void)make,
      (void)model, (void)transform;
}

static void on_output_mode(void *data, struct wl_output *output, uint32_t flags, int32_t width, int32_t height,
                           int32_t refresh) {
  (void)data, (void)output, (void)flags, (void)width, (void)height, (void)refresh;
}

static void on_output_done(void *data, struct wl_output *output) {
  (void)data, (void)output;
}

static void on_output_scale(void *data, struct wl_output *output, int32_t factor) {
  (void)data, (void)output, (void)factor;
}

static void on_output_name(void *data, struct wl_output *output, const char *name) {
  (void)output;
  struct output *entry = data;
  snprintf(entry->name, sizeof entry->name, "%s", name);
}

static void on_output_description(void *data, struct wl_output *output, const char *description) {
  (void)data, (void)output, (void)description;
}

static const struct wl_output_listener output_listener = {
    .geometry = on_output_geometry,
    .mode = on_output_mode,
    .done = on_output_done,
    .scale = on_output_scale,
    .name = on_output_name,
    .description = on_output_description,
};

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version) {
  struct client *client = data;
  if (strcmp(interface, wl_seat_interface.name) == 0 && !client->seat) {
    client->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, wl_output_interface.name) == 0) {
    if (client->output_count == max_outputs) {
      fprintf(stderr, "more than %d outputs: output %u is not followed\n", max_outputs, name);
      return;
    }
    struct output *entry = &client->outputs[client->output_count++];
    entry->global = name;
    entry->name[0] = '\0';
    entry->output = wl_registry_bind(registry, name, &wl_output_interface, version < 4 ? version : 4);
    wl_output_add_listener(entry->output, &output_listener, entry);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    uint32_t wanted = version < 2 ? version : 2;
    client->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, wanted);
  }
}

static void forget_output(struct wl_output *output) {
  if (wl_output_get_version(output) >= 3)
    wl_output_release(output);
  else
    wl_output_destroy(output);
}

/* An output gone (unplugged, or disabled): forget it, so "outputs" answers what a client sees. */
static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)registry;
  struct client *client = data;
  for (int i = 0; i < client->output_count; ++i) {
    if (client->outputs[i].global != name) continue;
    forget_output(client->outputs[i].output);
    client->outputs[i] = client->outputs[--client->output_count];
    /* Its listener's data moved with it. */
    if (i < client->output_count) wl_proxy_set_user_data((struct wl_proxy *)client->outputs[i].output, &client->outputs[i]);
    return;
  }
}

static const struct wl_registry_listener registry_listener = {
    .global = on_global,
    .global_remove = on_global_remove,
};

/* Event times in milliseconds, as a device would stamp them. */
static uint32_t now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

/* Ends the frame and waits until the compositor has handled it; false when the connection
 * failed (a protocol error, or the compositor went away). */
static int flush_frame(struct client *client) {
  zwlr_virtual_pointer_v1_frame(client->pointer);
  return wl_display_roundtrip(client->display) >= 0;
}

static int parse_uint(const char *text, uint32_t *value) {
  if (!text) return 0;
  char *end = NULL;
  errno = 0;
  unsigned long parsed = strtoul(text, &end, 0);
  if (errno || end == text || *end != '\0' || parsed > UINT32_MAX || text[0] == '-') return 0;
  *value = (uint32_t)parsed;
  return 1;
}

static int parse_double(const char *text, double *value) {
  if (!text) return 0;
  char *end = NULL;
  errno = 0;
  *value = strtod(text, &end);
  return !errno && end != text && *end == '\0';
}

static int button(struct client *client, uint32_t code, enum wl_pointer_button_state state) {
  zwlr_virtual_pointer_v1_button(client->pointer, now_ms(), code, state);
  return flush_frame(client);
}

/* Runs one command line: writes what follows "ok" to `answer` on success, the reason to
 * `error` on failure. Returns -1 when the connection is lost, 0 on a bad command, 1 on success. */
static int run(struct client *client, char *line, char *answer, size_t answer_size, char *error, size_t error_size) {
  char *words[6] = {0};
  int count = 0;
  for (char *word = strtok(line, " \t\r\n"); word; word = strtok(NULL, " \t\r\n")) {
    if (count == 6) {
      snprintf(error, error_size, "too many arguments");
      return 0;
    }
    words[count++] = word;
  }
  if (count == 0) {
    snprintf(error, error_size, "empty command");
    return 0;
  }
  const char *command = words[0];

  if (strcmp(command, "move") == 0) {
    uint32_t x, y, width, height;
    if (count != 5 || !parse_uint(words[1], &x) || !parse_uint(words[2], &y) || !parse_uint(words[3], &width) ||
        !parse_uint(words[4], &height) || width == 0 || height == 0 || x > width || y > height) {
      snprintf(error, error_size, "usage: move X Y W H, with 0 <= X <= W and 0 <= Y <= H");
      return 0;
    }
    zwlr_virtual_pointer_v1_motion_absolute(client->pointer, now_ms(), x, y, width, height);
    return flush_frame(client) ? 1 : -1;
  }
  if (strcmp(command, "motion") == 0) {
    double dx, dy;
    if (count != 3 || !parse_double(words[1], &dx) || !parse_double(words[2], &dy)) {
      snprintf(error, error_size, "usage: motion DX DY");
      return 0;
    }
    zwlr_virtual_pointer_v1_motion(client->pointer, now_ms(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    return flush_frame(client) ? 1 : -1;
  }
  if (strcmp(command, "down") == 0 || strcmp(command, "up") == 0 || strcmp(command, "click") == 0) {
    uint32_t code = button_left;
    if (count > 2 || (count == 2 && !parse_uint(words[1], &code))) {
      snprintf(error, error_size, "usage: %s [BUTTON]", command);
      return 0;
    }
    if (strcmp(command, "up") != 0 && !button(client, code, WL_POINTER_BUTTON_STATE_PRESSED)) return -1;
    if (strcmp(command, "down") != 0 && !button(client, code, WL_POINTER_BUTTON_STATE_RELEASED)) return -1;
    return 1;
  }
  if (strcmp(command, "outputs") == 0 && count == 1) {
    /* Whatever was plugged or unplugged since the last command arrives with this round trip
     * (and a second one for the names of outputs bound in the first). */
    if (wl_display_roundtrip(client->display) < 0 || wl_display_roundtrip(client->display) < 0) return -1;
    size_t used = 0;
    for (int i = 0; i < client->output_count && used < answer_size; ++i)
      used += (size_t)snprintf(answer + used, answer_size - used, " %s", client->outputs[i].name[0] ? client->outputs[i].name : "?");
    return 1;
  }
  snprintf(error, error_size, "unknown command %s", command);
  return 0;
}

/* The bound output named `name`, or NULL. */
static struct wl_output *output_named(struct client *client, const char *name) {
  for (int i = 0; i < client->output_count; ++i)
    if (strcmp(client->outputs[i].name, name) == 0) return client->outputs[i].output;
  return NULL;
}

int main(int argc, char **argv) {
  if (argc > 2) {
    fprintf(stderr, "usage: %s [OUTPUT]\n", argv[0]);
    return 2;
  }
  const char *output_name = argc == 2 ? argv[1] : NULL;
  struct client client = {0};
  client.display = wl_display_connect(NULL);
  if (!client.display) {
    fprintf(stderr, "cannot connect to the Wayland display %s\n", getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "(unset)");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &registry_listener, &client);
  /* The second round trip brings the outputs' names, sent once they are bound. */
  if (wl_display_roundtrip(client.display) < 0 || wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "the compositor closed the connection\n");
    return 1;
  }
  if (!client.manager) {
    fprintf(stderr, "the compositor offers no %s\n", zwlr_virtual_pointer_manager_v1_interface.name);
    return 1;
  }
  if (!client.seat) {
    fprintf(stderr, "the compositor offers no seat\n");
    return 1;
  }
  if (output_name) {
    struct wl_output *output = output_named(&client, output_name);
    if (!output) {
      fprintf(stderr, "the compositor has no output named %s\n", output_name);
      return 1;
    }
    if (zwlr_virtual_pointer_manager_v1_get_version(client.manager) < 2) {
      fprintf(stderr, "the compositor's virtual pointers cannot be mapped onto an output\n");
      return 1;
    }
    client.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(client.manager, client.seat, output);
  } else {
    client.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.manager, client.seat);
  }
  if (wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "the compositor refused the virtual pointer\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  char line[256];
  int status = 0;
  while (fgets(line, sizeof line, stdin)) {
    char answer[1024] = "";
    char error[128] = "";
    int result = run(&client, line, answer, sizeof answer, error, sizeof error);
    if (result < 0) {
      int code = wl_display_get_error(client.display);
      fprintf(stderr, "lost the compositor (error %d: %s)\n", code, strerror(code));
      printf("error lost the compositor\n");
      fflush(stdout);
      status = 1;
      break;
    }
    if (result == 0)
      printf("error %s\n", error);
    else
      printf("ok%s\n", answer);
    fflush(stdout);
  }

  if (status == 0) {
    zwlr_virtual_pointer_v1_destroy(client.pointer);
    zwlr_virtual_pointer_manager_v1_destroy(client.manager);
    wl_seat_destroy(client.seat);
    for (int i = 0; i < client.output_count; ++i) forget_output(client.outputs[i].output);
    wl_registry_destroy(registry);
    wl_display_roundtrip(client.display);
  }
  wl_display_disconnect(client.display);
  return status;
}
