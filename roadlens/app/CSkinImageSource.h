#pragma once
// A skin image read the first time it is needed. The report forms are the largest images of
// the skin and the first window shows neither, so start-up hands out their source, not their
// pixels. Interface thread only.

#include <QImage>
#include <functional>
#include <utility>

class CSkinImageSource {
public:
    CSkinImageSource() = default;
    // An image at hand.
    CSkinImageSource(QImage image) : m_image(std::move(image)), m_read(true) {}
    // An image `read` makes when first asked for.
    explicit CSkinImageSource(std::function<QImage()> read) : m_readImage(std::move(read)) {}

    const QImage& Get() const
    {
        if (!m_read) {
            m_read = true;
            if (m_readImage)
                m_image = m_readImage();
            m_readImage = nullptr;
        }
        return m_image;
    }

private:
    mutable QImage m_image;
    mutable std::function<QImage()> m_readImage;
    mutable bool m_read = false;
};
