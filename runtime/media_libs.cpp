// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// FFmpeg's libraries, loaded when the game first calls one of their functions (the walkthrough's
// video, the recorder) instead of at every start: they are 54 of the libraries the game would
// load, and 11 to 13 ms of its start-up on two cores. The game is linked against none of them.
// Each function it uses is defined here by a stub that jumps through a table; the table is
// filled on the first call of any of them, which loads all five libraries, and the call goes
// on to the real function with its arguments untouched. A new FFmpeg function the game calls
// is added to the list below (the link fails until it is).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Each library's functions, in the order the libraries load (each needs the ones before it).
#define KH_MEDIA_FUNCTIONS(F)                                                                                      \
  F(avutil, av_channel_layout_copy) F(avutil, av_channel_layout_default) F(avutil, av_channel_layout_uninit)     \
  F(avutil, av_dict_free) F(avutil, av_dict_set) F(avutil, av_dict_set_int) F(avutil, av_frame_alloc)             \
  F(avutil, av_frame_free) F(avutil, av_frame_get_buffer) F(avutil, av_frame_make_writable)                       \
  F(avutil, av_frame_unref) F(avutil, av_free) F(avutil, av_freep) F(avutil, av_log_set_level)                    \
  F(avutil, av_malloc) F(avutil, av_opt_get_int) F(avutil, av_opt_set) F(avutil, av_opt_set_int)                  \
  F(avutil, av_strerror)                                                                                           \
  F(swresample, swr_alloc_set_opts2) F(swresample, swr_convert) F(swresample, swr_free)                           \
  F(swresample, swr_get_out_samples) F(swresample, swr_init)                                                       \
  F(swscale, sws_freeContext) F(swscale, sws_getCachedContext) F(swscale, sws_scale)                              \
  F(avcodec, av_packet_alloc) F(avcodec, av_packet_free) F(avcodec, av_packet_rescale_ts)                         \
  F(avcodec, av_packet_unref) F(avcodec, avcodec_alloc_context3) F(avcodec, avcodec_find_decoder)                 \
  F(avcodec, avcodec_find_encoder_by_name) F(avcodec, avcodec_flush_buffers) F(avcodec, avcodec_free_context)     \
  F(avcodec, avcodec_open2) F(avcodec, avcodec_parameters_from_context) F(avcodec, avcodec_parameters_to_context) \
  F(avcodec, avcodec_receive_frame) F(avcodec, avcodec_receive_packet) F(avcodec, avcodec_send_frame)             \
  F(avcodec, avcodec_send_packet)                                                                                  \
  F(avformat, av_find_best_stream) F(avformat, av_guess_frame_rate) F(avformat, av_interleaved_write_frame)       \
  F(avformat, av_read_frame) F(avformat, av_seek_frame) F(avformat, av_write_trailer)                             \
  F(avformat, avformat_alloc_context) F(avformat, avformat_alloc_output_context2)                                 \
  F(avformat, avformat_close_input) F(avformat, avformat_find_stream_info) F(avformat, avformat_free_context)     \
  F(avformat, avformat_new_stream) F(avformat, avformat_open_input) F(avformat, avformat_seek_file)               \
  F(avformat, avformat_write_header) F(avformat, avio_alloc_context) F(avformat, avio_closep)                     \
  F(avformat, avio_context_free) F(avformat, avio_open) F(avformat, avio_open2) F(avformat, avio_read_partial)    \
  F(avformat, avio_size)

struct Function {
  const char* soname;
  const char* name;
  void** slot;
};

}  // namespace

// Where each stub jumps once its library is loaded; empty until then.
extern "C" {
#define KH_SLOT(lib, fn) void* kh_media_##fn = nullptr;
KH_MEDIA_FUNCTIONS(KH_SLOT)
#undef KH_SLOT
}

namespace {
const Function kFunctions[] = {
#define KH_ENTRY(lib, fn) {KH_SONAME_##lib, #fn, &kh_media_##fn},
    KH_MEDIA_FUNCTIONS(KH_ENTRY)
#undef KH_ENTRY
};
}  // namespace

// Loads the libraries and fills the table, once; called by the stubs' common entry with the
// stubbed call's arguments saved. A machine without them cannot go on with what asked for them.
extern "C" void kh_media_load() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Function& f : kFunctions) {
      void* lib = dlopen(f.soname, RTLD_NOW | RTLD_GLOBAL);
      void* fn = lib ? dlsym(lib, f.name) : nullptr;
      if (!fn) {
        const char* why = dlerror();
        std::fprintf(stderr, "keyhole: cannot load the video libraries: %s\n", why ? why : f.name);
        std::_Exit(2);
      }
      __atomic_store_n(f.slot, fn, __ATOMIC_RELEASE);
    }
  });
}

// The stubs (x86-64 System V). A stub jumps to its function when its slot has it; else it pushes
// the slot's address and goes to the common entry, which saves every register that can carry an
// argument (and %rax, the vector count of a variadic call), loads the libraries, restores them
// and jumps on through the slot: the real function returns straight to the stub's caller, with
// the stack as the caller left it.
#define KH_STUB(lib, fn)                       \
  asm(".text\n"                                \
      ".globl " #fn "\n"                       \
      ".type " #fn ", @function\n" #fn ":\n"   \
      "  endbr64\n"                            \
      "  movq kh_media_" #fn "(%rip), %r11\n"  \
      "  testq %r11, %r11\n"                   \
      "  jz 1f\n"                              \
      "  jmp *%r11\n"                          \
      "1:\n"                                   \
      "  leaq kh_media_" #fn "(%rip), %r11\n"  \
      "  pushq %r11\n"                         \
      "  jmp kh_media_enter\n"                 \
      ".size " #fn ", .-" #fn "\n");

asm(".text\n"
    ".type kh_media_enter, @function\n"
    "kh_media_enter:\n"
    "  pushq %rdi\n  pushq %rsi\n  pushq %rdx\n  pushq %rcx\n  pushq %r8\n  pushq %r9\n  pushq %rax\n"
    "  subq $136, %rsp\n"
    "  movdqu %xmm0, 0(%rsp)\n  movdqu %xmm1, 16(%rsp)\n  movdqu %xmm2, 32(%rsp)\n  movdqu %xmm3, 48(%rsp)\n"
    "  movdqu %xmm4, 64(%rsp)\n  movdqu %xmm5, 80(%rsp)\n  movdqu %xmm6, 96(%rsp)\n  movdqu %xmm7, 112(%rsp)\n"
    "  call kh_media_load\n"
    "  movdqu 0(%rsp), %xmm0\n  movdqu 16(%rsp), %xmm1\n  movdqu 32(%rsp), %xmm2\n  movdqu 48(%rsp), %xmm3\n"
    "  movdqu 64(%rsp), %xmm4\n  movdqu 80(%rsp), %xmm5\n  movdqu 96(%rsp), %xmm6\n  movdqu 112(%rsp), %xmm7\n"
    "  addq $136, %rsp\n"
    "  popq %rax\n  popq %r9\n  popq %r8\n  popq %rcx\n  popq %rdx\n  popq %rsi\n  popq %rdi\n"
    "  popq %r11\n"
    "  jmp *(%r11)\n"
    ".size kh_media_enter, .-kh_media_enter\n");

KH_MEDIA_FUNCTIONS(KH_STUB)
