// An event for the application object's publish/subscribe bus that reaches
// every subscriber whole, data included.
#pragma once

#include <QEvent>

namespace Zentho
{

// A posted event belongs to the queue that receives it, so each subscriber
// needs an object of its own; a subclass carrying data says here how it is
// copied without being cut down to a plain QEvent.
class PublishedEvent : public QEvent
{
public:
    using QEvent::QEvent;
    ~PublishedEvent() override = default;

    // A new event of the same class with the same data.
    virtual PublishedEvent* clone() const = 0;

protected:
    PublishedEvent(const PublishedEvent&) = default;
    PublishedEvent& operator=(const PublishedEvent&) = default;
};

} // namespace Zentho
