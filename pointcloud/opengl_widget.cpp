/*
 * Draws the 3D scene: the ground grid, the axes, the goal ball, two point clouds, the vehicle
 * model and two line paths. The setters replace a CPU-side list and ask for a repaint. paintGL
 * then hands every shader program the camera's matrices and draws each non-empty layer, and each
 * draw uploads its data to short-lived GL buffers. initializeGL builds the programs, and glReady
 * gates every GL use, so a failed context leaves the view blank without crashing. A right click
 * becomes a ground-plane goal signal; every other mouse input goes to the camera.
 */
#include "opengl_widget.h"

#include "scenemodels.h"

#include <QDebug>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

static void initSceneResources()
{
    // Q_INIT_RESOURCE must run from a function outside any namespace, which is why this is a free
    // function; it registers the compiled-in model and shader files that are read below through
    // their ":/" paths.
    Q_INIT_RESOURCE(pointcloud_models);
    Q_INIT_RESOURCE(pointcloud_shaders);
}

opengl_widget::opengl_widget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    initSceneResources();
    // Core 3.3 without the forward-compatible flag: Mesa's software renderer
    // then still draws the axes and paths wider than one pixel.
    QSurfaceFormat surface = format();
    // The format has to be set before the widget's context is created, that is, before the widget
    // is first shown.
    surface.setVersion(3, 3);
    surface.setProfile(QSurfaceFormat::CoreProfile);
    surface.setOption(QSurfaceFormat::DeprecatedFunctions);
    surface.setDepthBufferSize(24);
    setFormat(surface);

    SceneModels::loadObjModel(QStringLiteral(":/resources/model/k770.obj"), modelVertices, modelIndices);
    SceneModels::loadObjModel(QStringLiteral(":/resources/model/ball.obj"), ballVertices, ballIndices);
    // Converted only once; setVehiclePose always poses the model starting from this unmoved copy.
    SceneModels::turnYUpToZUp(modelVertices);
    // Until the first pose arrives, the model is drawn at the origin.
    posedModelVertices = modelVertices;
    SceneModels::scale(ballVertices, 0.02f);
}

opengl_widget::~opengl_widget()
{
    // Without a successful initializeGL there are no programs and there may be no usable context
    // to make current.
    if (!glReady)
        return;
    // The programs free their GL objects in the current context, so the context must be current
    // while they are reset.
    makeCurrent();
    for (auto *program : {&meshProgram, &axisProgram, &pointProgram, &markerProgram, &octomapProgram,
                          &modelProgram, &ballProgram})
        program->reset();
    doneCurrent();
}

QPointF opengl_widget::screenToGround(int x, int y) const
{
    return camera.screenToGround(x, y, width(), height());
}

void opengl_widget::setGridMapCloud(const QVector<float> &points)
{
    gridMapPoints = points;
    update();
}

void opengl_widget::setOctomapCloud(const QVector<float> &points)
{
    octomapPoints = points;
    update();
}

void opengl_widget::setOptimalPath(const QVector<float> &points)
{
    optimalPathPoints = points;
    update();
}

void opengl_widget::setTrajectory(const QVector<float> &points)
{
    trajectoryPoints = points;
    update();
}

void opengl_widget::setVehiclePose(float x, float y, float z, float, float, float yaw)
{
    // Roll and pitch are ignored, so the model turns only about yaw; because each pose starts from
    // modelVertices, poses never build up on one another.
    posedModelVertices = SceneModels::posed(modelVertices, x, y, z, yaw);
    update();
}

void opengl_widget::setGoalMarker(float x, float y, float z)
{
    goalMarkerVertices = SceneModels::translated(ballVertices, x, y, z);
    goalMarkerShown = true;
    update();
}

void opengl_widget::setOdomPose(const QVector<float> &)
{
    update();
}

void opengl_widget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QPointF g = screenToGround(event->pos().x(), event->pos().y());
        // A right click sets the goal on the ground plane at z = 0 and is not passed to the
        // camera, so it never starts a drag.
        emit setGoal(float(g.x()), float(g.y()), 0.0f);
        return;
    }
    camera.press(event->button());
}

void opengl_widget::mouseReleaseEvent(QMouseEvent *event)
{
    camera.release(event->button());
}

void opengl_widget::mouseMoveEvent(QMouseEvent *event)
{
    // Repaints only when the camera reports that the view changed.
    if (camera.moveTo(event->pos()))
        update();
}

void opengl_widget::wheelEvent(QWheelEvent *event)
{
    camera.wheel(event->angleDelta().y());
    update();
}

void opengl_widget::initializeGL()
{
    // On failure glReady stays false, so resizeGL, paintGL and the destructor all do nothing.
    if (!initializeOpenGLFunctions()) {
        qWarning() << "opengl_widget: no OpenGL 3.3 core context; the 3D view stays empty";
        return;
    }
    glEnable(GL_DEPTH_TEST);
    const struct
    {
        std::unique_ptr<QOpenGLShaderProgram> &program;
        const char *name;
    } programs[] = {{meshProgram, "shader_mesh"},   {axisProgram, "shader_axis"},
                    {pointProgram, "shader_point"}, {markerProgram, "shader_marker"},
                    {octomapProgram, "shader_octomap_point"}, {modelProgram, "shader_model"},
                    {ballProgram, "shader_ball"}};
    // For example, "shader_mesh" loads ":/resources/opengl/shader/shader_mesh.vs" and ".fs"; each
    // entry holds a reference, so it fills the matching member.
    for (const auto &entry : programs) {
        const QString base = QStringLiteral(":/resources/opengl/shader/%1").arg(QLatin1String(entry.name));
        entry.program = std::make_unique<QOpenGLShaderProgram>();
        entry.program->addShaderFromSourceFile(QOpenGLShader::Vertex, base + QStringLiteral(".vs"));
        entry.program->addShaderFromSourceFile(QOpenGLShader::Fragment, base + QStringLiteral(".fs"));
        entry.program->link();
    }
    glReady = true;
}

void opengl_widget::resizeGL(int w, int h)
{
    if (glReady)
        glViewport(0, 0, w, h);
}

void opengl_widget::paintGL()
{
    if (!glReady)
        return;
    glClearColor(0.73f, 0.74f, 0.71f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const QMatrix4x4 projection = camera.projection(width(), height());
    const QMatrix4x4 view = camera.view();
    const QMatrix4x4 model = camera.model();
    QOpenGLShaderProgram *programs[] = {meshProgram.get(), axisProgram.get(), pointProgram.get(),
                                        markerProgram.get(), octomapProgram.get(), modelProgram.get(),
                                        ballProgram.get()};
    // A uniform is set on the program that is bound, so each program is bound in turn and receives
    // the same projection, view and model matrices.
    for (QOpenGLShaderProgram *program : programs) {
        program->bind();
        program->setUniformValue("projection", projection);
        program->setUniformValue("view", view);
        program->setUniformValue("model", model);
    }

    // Drawn in this order: grid, axes, goal ball, grid-map cloud, vehicle, optimal path, octomap
    // cloud, trajectory, with depth testing deciding what hides what; an empty list is skipped, so
    // a cleared layer disappears.
    drawGrid(1.0f, 30);
    drawAxes(1.0f);
    if (goalMarkerShown)
        drawMesh(*ballProgram, goalMarkerVertices, ballIndices, QVector3D(0.0f, 0.47f, 0.47f));
    if (!gridMapPoints.isEmpty())
        drawGridMapCloud(gridMapPoints);
    // The vehicle gets a zero colour, which reaches the shader only if that program has a "color"
    // uniform.
    drawMesh(*modelProgram, posedModelVertices, modelIndices, QVector3D());
    if (!optimalPathPoints.isEmpty())
        drawLineStrip(optimalPathPoints);
    if (!octomapPoints.isEmpty())
        drawOctomapCloud(octomapPoints);
    if (!trajectoryPoints.isEmpty())
        drawLineStrip(trajectoryPoints);

    for (QOpenGLShaderProgram *program : programs)
        program->release();
    glBindVertexArray(0);
}

void opengl_widget::drawArrays(QOpenGLShaderProgram &program, const QVector<float> &data, int floatsPerVertex,
                               std::initializer_list<Attribute> attributes, GLenum mode, int vertexCount)
{
    // Each call uploads into a new vertex array and buffer and deletes both afterwards, so every
    // frame sends all its data again and no GL object outlives the call.
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.constData(), GL_STATIC_DRAW);
    GLuint location = 0;
    // Attributes take locations 0, 1 and so on in order, and the stride and offsets are converted
    // from floats to bytes; for the axes, 6 floats per vertex with colour at offset 3 give a
    // stride of 24 bytes and a colour offset of 12 bytes.
    for (const Attribute &attribute : attributes) {
        glVertexAttribPointer(location, attribute.size, GL_FLOAT, GL_FALSE, GLsizei(floatsPerVertex * sizeof(float)),
                              reinterpret_cast<const void *>(quintptr(attribute.offset * sizeof(float))));
        glEnableVertexAttribArray(location);
        ++location;
    }
    program.bind();
    // A zero count skips the draw, but the buffers are still created and freed.
    if (vertexCount > 0)
        glDrawArrays(mode, 0, vertexCount);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void opengl_widget::drawGrid(float cellSize, int cellCount)
{
    // This appends, so the list has to be emptied after each draw, or the lines would pile up from
    // frame to frame.
    SceneModels::appendGridLines(cellSize, cellCount, gridVertices);
    glLineWidth(1.0f);
    // Three floats per vertex and two vertices per line.
    drawArrays(*meshProgram, gridVertices, 3, {{3, 0}}, GL_LINES, gridVertices.size() / 3);
    gridVertices.resize(0);  // keeps the capacity for the next frame
}

void opengl_widget::drawAxes(float length)
{
    axisVertices = SceneModels::axisLines(length);
    // The paths drawn after the axes keep this width too.
    glLineWidth(5.0f);
    // Six vertices, two for each axis, each holding a position and then a colour.
    drawArrays(*axisProgram, axisVertices, 6, {{3, 0}, {3, 3}}, GL_LINES, 6);
}

void opengl_widget::drawMesh(QOpenGLShaderProgram &program, const QVector<float> &vertices,
                             const QVector<quint32> &indices, const QVector3D &color)
{
    // A model whose file gave no vertices or no indices is skipped.
    if (vertices.isEmpty() || indices.isEmpty())
        return;
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.constData(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(quint32)), indices.constData(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    program.bind();
    // Looked up on every draw; it is -1 when the program has no such uniform in use, and then no
    // colour is set.
    const GLint colorLocation = glGetUniformLocation(program.programId(), "color");
    if (colorLocation != -1) {
        const GLfloat rgb[3] = {color.x(), color.y(), color.z()};
        glUniform3fv(colorLocation, 1, rgb);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
}

void opengl_widget::drawCloud(QOpenGLShaderProgram &program, const QVector<float> &points, float pointSize)
{
    glPointSize(pointSize);
    // Decoded clouds hold x, y, z, 0 for each point and only the first three floats feed the
    // position; for example, 400 floats draw 100 points.
    drawArrays(program, points, 4, {{3, 0}}, GL_POINTS, points.size() / 4);
}

void opengl_widget::drawGridMapCloud(const QVector<float> &points)
{
    drawCloud(*pointProgram, points, 2.5f);
}

void opengl_widget::drawOctomapCloud(const QVector<float> &points)
{
    drawCloud(*octomapProgram, points, 5.0f);
}

void opengl_widget::drawLineStrip(const QVector<float> &points)
{
    // Points are joined in list order; a list with a single point draws nothing.
    drawArrays(*markerProgram, points, 3, {{3, 0}}, GL_LINE_STRIP, points.size() / 3);
}
