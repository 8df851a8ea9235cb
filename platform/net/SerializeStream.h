// The stream of one view's state in a serialization pass. The controlling client writes values in
// a fixed order; the others read them back in the same order. A read of the wrong kind, or past the
// end, gives false, leaves the target as it was and marks the stream failed (the client logs it
// once), so a bad update never turns into a blind cast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class SerializeStream {
public:
    // `room`: values a former stream held, which this one writes over in their places (bytes into
    // the storage they had), so that a caller that keeps them and takes them back with TakeValues
    // allocates nothing once its views' states fit.
    static SerializeStream ForWriting(std::vector<Value> room = {}) {
        return SerializeStream(true, std::move(room), 0);
    }
    static SerializeStream ForReading(std::vector<Value> values) {
        const std::size_t count = values.size();
        return SerializeStream(false, std::move(values), count);
    }

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    template <class T>
    void SendNext(const T& value) {
        if (writing_) NextSlot() = MakeValue(value);
    }
    // Bytes, e.g. a pose code, are copied into the bytes the slot held.
    void SendNext(std::span<const std::uint8_t> bytes) {
        if (writing_) NextSlot().Refill<Bytes>().assign(bytes.begin(), bytes.end());
    }
    template <class T>
    bool ReceiveNext(T& out) {
        if (writing_ || next_ >= count_ || !ValueTraits<T>::Matches(values_[next_])) {
            failed_ = true;
            return false;
        }
        out = ValueTraits<T>::Get(values_[next_++]);
        return true;
    }
    // The next value when it is a T that a Value stores as such (bytes, a string, an array), read
    // where it lies instead of copied out; null as ReceiveNext's false (the stream failed).
    template <class T>
    const T* ReceiveNextInPlace() {
        if (writing_ || next_ >= count_ || !values_[next_].TryGet<T>()) {
            failed_ = true;
            return nullptr;
        }
        return values_[next_++].TryGet<T>();
    }
    // The next value to read is a T (the stream stays where it is).
    template <class T>
    bool NextIs() const {
        return !writing_ && next_ < count_ && ValueTraits<T>::Matches(values_[next_]);
    }
    // Writes `value` when writing, reads into it when reading.
    template <class T>
    void Serialize(T& value) {
        if (writing_)
            SendNext(value);
        else
            ReceiveNext(value);
    }

    bool failed() const { return failed_; }
    // The values written (or to read).
    std::span<const Value> values() const { return {values_.data(), count_}; }
    // Every value held, those past the written ones too, as room for the next stream.
    std::vector<Value> TakeValues() { return std::move(values_); }

private:
    SerializeStream(bool writing, std::vector<Value> values, std::size_t count) :
        writing_(writing), values_(std::move(values)), count_(count) {}

    Value& NextSlot() {
        if (count_ == values_.size()) values_.emplace_back();
        return values_[count_++];
    }

    bool writing_;
    std::vector<Value> values_;
    std::size_t count_;  // the stream's values: the first of values_
    std::size_t next_ = 0;
    bool failed_ = false;
};

}  // namespace Net
