// Loading a compiled-in JPEG picture. The resource table itself is generated at build
// time from catalogue/resources/ (JpegResourceData.cpp in the build tree).
#include "catalogue/JpegResource.h"

#include <string>

#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/Picture.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/sysutils/Exceptions.h"

void LoadJpegResource(int id, TPicture& imagePicture) {
    const auto bytes = FindJpegResource(id);
    if (bytes.empty())
        throw Exception("Resource " + std::to_string(id) + " not found");
    TJPEGImage jpeg;
    jpeg.SetPixelFormat(jf8Bit);
    jpeg.SetPerformance(jpBestSpeed);
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    jpeg.LoadFromStream(stream);
    TPicture picture;
    picture.Bitmap().SetPixelFormat(pf8bit);
    picture.Assign(&jpeg);
    imagePicture.Assign(&picture);
}
