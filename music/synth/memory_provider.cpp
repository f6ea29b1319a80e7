#include "music/synth/memory_provider.h"

#include <binstr.h>

namespace music::synth {

binistream* MemoryFileProvider::open(std::string /*name*/) const {
  // The stream only reads, so handing it the constant bytes is safe.
  auto* stream = new binisstream(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size());
  stream->setFlag(binio::BigEndian, false);
  stream->setFlag(binio::FloatIEEE, true);
  return stream;
}

void MemoryFileProvider::close(binistream* stream) const { delete stream; }

}  // namespace music::synth
